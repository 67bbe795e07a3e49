// The declared settings keys against the first-run sets: a key the programs
// read must be one a new database's file holds (or be declared outside the
// sets on purpose), and every key the sets write must be a declared one.

#include "common/dbsettings.h"
#include "common/settingskeys.h"
#include "platform/profile.h"
#include "tests/support/scripteddialogs.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum Kind { FirstRun, FontGroup, SkinnableOnly, Family, Outside };

struct Declared {
    QString name;
    Kind kind;
};

QList<Declared> declaredKeys()
{
    QList<Declared> all;
#define TAB_LIST_KEY(name) all.append({QString(common::keys::name), kind});
    Kind kind = FirstRun;
    TAB_FIRST_RUN_KEYS(TAB_LIST_KEY)
    kind = FontGroup;
    TAB_FONT_KEYS(TAB_LIST_KEY)
    kind = SkinnableOnly;
    TAB_SKINNABLE_ONLY_KEYS(TAB_LIST_KEY)
    kind = Family;
    TAB_KEY_FAMILIES(TAB_LIST_KEY)
    kind = Outside;
    TAB_KEYS_OUTSIDE_FIRST_RUN(TAB_LIST_KEY)
#undef TAB_LIST_KEY
    return all;
}

// The file matches key names without regard to case.
bool holds(const common::KeyValues &set, const QString &key)
{
    return std::any_of(set.begin(), set.end(),
                       [&key](const auto &kv) { return kv.first.compare(key, Qt::CaseInsensitive) == 0; });
}

bool holdsMemberOf(const common::KeyValues &set, const QString &family)
{
    const QRegularExpression member(QLatin1Char('^') + QRegularExpression::escape(family) + QLatin1String("\\d+$"),
                                    QRegularExpression::CaseInsensitiveOption);
    return std::any_of(set.begin(), set.end(), [&member](const auto &kv) { return member.match(kv.first).hasMatch(); });
}

} // namespace

class TestSettingsKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void declaredKeyIsInTheFirstRunSets_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        for (const Declared &d : declaredKeys())
            QTest::newRow(qPrintable(d.name)) << d.name << int(d.kind);
    }

    // A misspelt constant, or a key declared for the wrong edition, fails
    // here: the programs would read "?" from every new database.
    void declaredKeyIsInTheFirstRunSets()
    {
        QFETCH(QString, key);
        QFETCH(int, kind);
        const common::KeyValues skinnable = common::firstRunDefaults();
        const common::KeyValues plain = common::plainFirstRunDefaults();
        switch (Kind(kind)) {
        case FirstRun:
            QVERIFY2(holds(skinnable, key), "missing from the skinnable edition's set");
            QVERIFY2(holds(plain, key), "missing from the plain edition's set");
            break;
        case FontGroup:
            for (const common::KeyValues &set : {skinnable, plain})
                QVERIFY2(holds(set, key) && holdsMemberOf(set, key), "a font group is missing");
            break;
        case SkinnableOnly:
            QVERIFY2(holds(skinnable, key), "missing from the skinnable edition's set");
            QVERIFY2(!holds(plain, key), "the plain edition's set writes it");
            break;
        case Family:
            QVERIFY2(holdsMemberOf(skinnable, key), "no member in the skinnable edition's set");
            QVERIFY2(holdsMemberOf(plain, key), "no member in the plain edition's set");
            break;
        case Outside:
            QVERIFY2(!holds(skinnable, key) && !holds(plain, key), "declared outside, but a first-run set writes it");
            break;
        }
    }

    // Every key a first-run set writes is a declared one (a family's member
    // too), so no program can miss it for a spelling of its own.
    void everyFirstRunKeyIsDeclared()
    {
        const QList<Declared> declared = declaredKeys();
        for (const common::KeyValues &set : {common::firstRunDefaults(), common::plainFirstRunDefaults()}) {
            for (const auto &kv : set) {
                const bool known = std::any_of(declared.begin(), declared.end(), [&kv](const Declared &d) {
                    if ((d.kind == Family || d.kind == FontGroup) && holdsMemberOf({{kv.first, QString()}}, d.name))
                        return true;
                    return d.kind != Outside && kv.first.compare(d.name, Qt::CaseInsensitive) == 0;
                });
                QVERIFY2(known, qPrintable(kv.first));
            }
        }
    }

    // A reader's fallback is the first-run set's own value: found without
    // regard to case, a family member by its full name, and nothing for a
    // key the set does not write.
    void firstRunValueComesFromTheSet_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("colour in hexadecimal") << "gselfrc"
                                               << "&H000080FF";
        QTest::newRow("other case") << "GFORMC"
                                    << "8421504";
        QTest::newRow("number") << "rows"
                                << "4";
        QTest::newRow("family member") << "CText29"
                                       << "Label 30";
        QTest::newRow("font name written FFONT") << "FFont3"
                                                 << "MS Sans Serif";
        QTest::newRow("outside the set") << "APP"
                                         << "";
    }

    void firstRunValueComesFromTheSet()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(common::firstRunValue(key), value);
    }

    // One key of [Settings] through the shared read and write: "?" while it
    // is missing, the value on one line once written, beside other sections.
    void readAndWriteTheSettingsSection()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("Morvane.INI"));
        QCOMPARE(common::readSetting(ini, common::keys::APP), QStringLiteral("?"));
        QVERIFY(plat::writeProfileString(ini, QStringLiteral("Skin"), QStringLiteral("APP"), QStringLiteral("other")));
        QCOMPARE(common::readSetting(ini, common::keys::APP), QStringLiteral("?"));
        common::writeSetting(ini, common::keys::APP, QStringLiteral("/db/ZAV\r\nnext"));
        QCOMPARE(common::readSetting(ini, common::keys::APP), QStringLiteral("/db/ZAV  next"));
        QCOMPARE(plat::readProfileString(ini, QStringLiteral("Settings"), QStringLiteral("APP"), QString(), 255),
                 QStringLiteral("/db/ZAV  next"));
        QVERIFY(common::writeSettings(ini, {{common::keys::CHB1, QStringLiteral("1")},
                                            {common::keys::indexed(common::keys::CText, 3), QStringLiteral("Box")}}));
        QCOMPARE(common::readSetting(ini, QStringLiteral("CText3")), QStringLiteral("Box"));
        QCOMPARE(common::readSetting(ini, QStringLiteral("chb1")), QStringLiteral("1"));
        QCOMPARE(plat::readProfileString(ini, QStringLiteral("Skin"), QStringLiteral("APP"), QString(), 255),
                 QStringLiteral("other"));
    }
};

TAB_TEST_MAIN_CORE(TestSettingsKeys)
#include "tst_settingskeys.moc"

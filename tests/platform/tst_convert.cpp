// Settings text to numbers, flags and colours, with the error numbers the
// messages are built from.

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/units.h"
#include "tests/support/scripteddialogs.h"

#include <QFontInfo>
#include <QTest>

// Checks the conversions from settings text to 32-bit and 16-bit integers, flags and colours,
// along with unit scaling, font substitution and error texts. The two integer tests are table
// driven: a single expected column holds either the result or an encoded error number, and the
// test body puts a caught plat::RuntimeError into the same encoding before comparing. The flag and
// colour tests call the converters directly and include one input each that must throw. The font
// tests need the Liberation and DejaVu families installed.
class TestConvert : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toLong_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected"); // or -error number below -10^10
        // Error 13 is stored as -10000000000 - 13 and error 6 as -10000000000 - 6. A 32-bit result
        // goes no lower than -2147483648, so an encoded error cannot be mistaken for one.
        const qint64 mismatch = -10000000013LL, overflow = -10000000006LL;
        // Unsigned, 0x8000000F is 2147483663; with the top bit read as the sign it becomes
        // 2147483663 - 4294967296 = -2147483633.
        QTest::newRow("system colour") << "&H8000000F" << qint64(-2147483633);
        QTest::newRow("decimal colour") << "12632256" << qint64(12632256);
        QTest::newRow("negative decimal") << "-2147483633" << qint64(-2147483633);
        QTest::newRow("eight hex digits") << "&H00C0C0C0" << qint64(0xC0C0C0);
        // The number of digits decides the width: four digits read as 16 bits give 65535 - 65536 =
        // -1, while the same bits padded to eight digits in the next row stay 65535.
        QTest::newRow("four hex digits are 16-bit") << "&HFFFF" << qint64(-1);
        QTest::newRow("eight digits are 32-bit") << "&H0000FFFF" << qint64(65535);
        QTest::newRow("lower-case hex") << "&hff" << qint64(255);
        QTest::newRow("missing key") << "?" << mismatch;
        QTest::newRow("text") << "abc" << mismatch;
        QTest::newRow("empty") << "" << mismatch;
        QTest::newRow("number then text") << "12abc" << mismatch;
        QTest::newRow("exponent") << "1e3" << qint64(1000);
        QTest::newRow("blanks around") << " 12 " << qint64(12);
        // Ties go to the even neighbour. Rounding halves away from zero would give 3 here and -3
        // in the row for -2.5.
        QTest::newRow("half to even down") << "2.5" << qint64(2);
        QTest::newRow("half to even up") << "3.5" << qint64(4);
        QTest::newRow("negative half") << "-2.5" << qint64(-2);
        QTest::newRow("largest") << "2147483647" << qint64(2147483647);
        QTest::newRow("beyond 32 bits") << "2147483648" << overflow;
        QTest::newRow("far beyond") << "1e300" << overflow;
        // Valid hex that is too wide counts as overflow (6), while digits that are not hex count
        // as a type mismatch (13).
        QTest::newRow("nine hex digits") << "&H100000000" << overflow;
        QTest::newRow("bad hex") << "&HXYZ" << mismatch;
    }
    void toLong()
    {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        try {
            const qint64 v = plat::toLong(text);
            // Reached only when toLong returned: a row that expects an error lies below this limit
            // and fails here with a clear message.
            QVERIFY2(expected > -10000000000LL, "expected an error");
            QCOMPARE(v, expected);
        } catch (const plat::RuntimeError &e) {
            QCOMPARE(qint64(-10000000000LL - e.number()), expected);
        }
    }

    void toInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // error number when >= 100000
        QTest::newRow("in range") << "32767" << 32767;
        QTest::newRow("below") << "-32768" << -32768;
        // Expected as 100000 + 6. The offset lies far above 32767, the top of the 16-bit range, so
        // results and errors can share the column.
        QTest::newRow("beyond 16 bits") << "32768" << 100006;
        QTest::newRow("colour does not fit") << "12632256" << 100006;
        QTest::newRow("fraction") << "1695.5" << 1696;
        QTest::newRow("type mismatch") << "True?" << 100013;
    }
    void toInt()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        try {
            QCOMPARE(int(plat::toInt(text)), expected);
        } catch (const plat::RuntimeError &e) {
            // Error 13 becomes 100013 here, so a row that expected a plain number fails and shows
            // which error came instead.
            QCOMPARE(100000 + e.number(), expected);
        }
    }

    void flags()
    {
        QCOMPARE(plat::toBool(QStringLiteral("True")), true);
        QCOMPARE(plat::toBool(QStringLiteral("false")), false);
        QCOMPARE(plat::toBool(QStringLiteral("1")), true);
        QCOMPARE(plat::toBool(QStringLiteral("0")), false);
        // This checks the type of the exception but not its number.
        QVERIFY_THROWS_EXCEPTION(plat::RuntimeError, plat::toBool(QStringLiteral("?")));
    }

    void colours()
    {
        // With the top bit set, the low part picks a system colour by number, here 0x0F = 15,
        // instead of giving the colour's bytes.
        QCOMPARE(plat::toColor(QStringLiteral("&H8000000F")), QColor(0xD4, 0xD0, 0xC8));
        QCOMPARE(plat::toColor(QStringLiteral("&H80000005")), QColor(Qt::white));
        QCOMPARE(plat::toColor(QStringLiteral("&H00C00000")), QColor(0, 0, 0xC0)); // BGR
        // Red sits in the lowest byte: 0xFF is red, 0x80 green and 0x00 blue. The colorValue check
        // below packs the same colour back into 0x80FF.
        QCOMPARE(plat::toColor(QStringLiteral("&H000080FF")), QColor(0xFF, 0x80, 0));
        QCOMPARE(plat::toColor(QStringLiteral("12632256")), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(plat::colorValue(QColor(0xFF, 0x80, 0)), 0x80FF);
        try {
            plat::toColor(QStringLiteral("&H80000063"));
            QFAIL("no system colour 99");
        } catch (const plat::RuntimeError &e) {
            // 0x63 is 99, a number without a system colour, which must raise error 5 instead of
            // yielding some default colour.
            QCOMPARE(e.number(), 5);
        }
    }

    void units()
    {
        // A pixel is 15 twips, so 2055 / 15 = 137. Fractions of exactly one half go to the even
        // pixel, as in toLong.
        QCOMPARE(plat::twipsToPixels(15), 1);
        QCOMPARE(plat::twipsToPixels(2055), 137);
        QCOMPARE(plat::twipsToPixels(22.5), 2); // 1.5 -> 2
        QCOMPARE(plat::twipsToPixels(37.5), 2); // 2.5 -> 2
        // Points scale by 96 / 72: 8 points are 10.67 pixels, rounded to 11, the same size
        // makeFont sets below.
        QCOMPARE(plat::pointsToPixels(8), 11);
        QCOMPARE(plat::pointsToPixels(12), 16);
        const QFont f = plat::makeFont(QStringLiteral("MS Sans Serif"), 8, true, false);
        QCOMPARE(f.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(f.pixelSize(), 11);
        QVERIFY(f.bold());
    }

    void classicFaces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("local");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Liberation Sans";
        QTest::newRow("any case") << "ms sans serif"
                                  << "Liberation Sans";
        QTest::newRow("Microsoft Sans Serif") << "Microsoft Sans Serif"
                                              << "Liberation Sans";
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
        QTest::newRow("Helvetica") << "Helvetica"
                                   << "Liberation Sans";
        QTest::newRow("Tahoma") << "Tahoma"
                                << "Liberation Sans";
        QTest::newRow("Times New Roman") << "Times New Roman"
                                         << "Liberation Serif";
        QTest::newRow("Courier New") << "Courier New"
                                     << "Liberation Mono";
        QTest::newRow("Verdana") << "Verdana"
                                 << "DejaVu Sans";
        // A face outside the substitution table passes through under its own name.
        QTest::newRow("other face kept") << "DejaVu Serif"
                                         << "DejaVu Serif";
    }

    // The classic faces become faces of the same widths, and those are
    // installed: a caption measures as the layout expects, not in a fallback.
    void classicFaces()
    {
        QFETCH(QString, face);
        QFETCH(QString, local);
        QCOMPARE(plat::substituteFontFamily(face), local);
        const QFont f = plat::makeFont(face, 8.25, false, false);
        // QFontInfo reports the font the system really matched, whereas QFont::family() only
        // repeats the request, so a missing font shows up here.
        QCOMPARE(QFontInfo(f).family(), local);
    }

    void errorTexts()
    {
        const plat::RuntimeError e(13);
        QCOMPARE(e.unexpectedMessage(), QStringLiteral("Unexpected error. Err 13 : Type mismatch"));
        QCOMPARE(plat::errorText(75), QStringLiteral("Path/File access error"));
        QCOMPARE(plat::errorText(76), QStringLiteral("Path not found"));
    }
};

TAB_TEST_MAIN(TestConvert)
#include "tst_convert.moc"

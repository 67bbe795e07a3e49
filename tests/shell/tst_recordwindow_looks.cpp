// What the record window shows: the own-folder button's hover and click, the
// search panel's close buttons in front of it, the pictures of its picture
// buttons, the edit panel's colour, the record counter after the list
// toggle, captions as plain text, and the design font of the find window.

#include "tests/shell/shellfixture.h"
#include "tests/support/scripteddialogs.h"

#include "common/controls.h"
#include "common/inifunctions.h"
#include "common/ui/about.h"
#include "main/shell/findreplacewindow.h"
#include "platform/convert.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

using testing::Database;
using testing::Shell;

namespace {

// Records what the program hands to the file browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

// A mouse event as the window system delivers it: to the widget under the
// pointer, passed on to its parents while nobody takes it.
void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button = Qt::NoButton)
{
    const QPointF local(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(local);
    QMouseEvent e(type, local, local, global, button, type == QEvent::MouseMove ? Qt::NoButton : button,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestRecordWindowLooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { testing::ScriptedDialogs::instance().reset(); }
    void cleanup() { QVERIFY(testing::ScriptedDialogs::instance().allAnswered()); }

    // The hover picture stays under the pointer and takes the click, which
    // makes the image folder and opens it in the file browser.
    void ownFolderButton()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Owl"), QStringLiteral("text")));
        Shell w(db);
        QVERIFY(w.run.pad);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.run.pad.get()));
        QCOMPARE(w->txt[0]->text(), QStringLiteral("Owl"));
        QVERIFY(common::vb::visible(w->Image2));
        QVERIFY(!common::vb::visible(w->Image3));

        mouse(w->Image2, QEvent::MouseMove);
        QVERIFY(!common::vb::visible(w->Image2));
        QVERIFY(common::vb::visible(w->Image3));
        // The pointer now rests on the hover picture: further moves keep it.
        mouse(w->Image3, QEvent::MouseMove);
        mouse(w->Image3, QEvent::MouseMove);
        QVERIFY(common::vb::visible(w->Image3));
        QVERIFY(!common::vb::visible(w->Image2));

        UrlCatcher catcher;
        mouse(w->Image3, QEvent::MouseButtonPress, Qt::LeftButton);
        mouse(w->Image3, QEvent::MouseButtonRelease, Qt::LeftButton);
        const QString folder = db.folder + QLatin1String("/resource/history/Owl");
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(folder)});

        // Leaving the picture for the bar brings the resting picture back.
        mouse(w->Frame[0], QEvent::MouseMove);
        QVERIFY(common::vb::visible(w->Image2));
        QVERIFY(!common::vb::visible(w->Image3));
    }

    // The search panel's close buttons stand in front of the own-folder
    // pictures that overlap them, also once the hover picture stays, and take
    // the click at their centre.
    void searchPanelCloseButtonsAboveTheOwnFolderPicture()
    {
        Database db(0);
        QVERIFY(testing::addRecord(db, QStringLiteral("Owl"), QStringLiteral("needle")));
        Shell w(db);
        QVERIFY(w.run.pad);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.run.pad.get()));
        mouse(w->Image2, QEvent::MouseMove); // the hover picture stays
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);
        QVERIFY(common::vb::visible(w->Image3));
        QVERIFY(w->bCancel->isVisible());
        const auto onTop = [&w](QPushButton *b) {
            QVERIFY(b->geometry().intersects(w->Image3->geometry()));
            const QPoint centre = b->geometry().center();
            QCOMPARE(w->Frame[0]->childAt(centre), b);
        };
        onTop(w->bCancel);
        UrlCatcher catcher;
        QTest::mouseClick(w->Frame[0]->childAt(w->bCancel->geometry().center()), Qt::LeftButton);
        QVERIFY(!w->bCancel->isVisible());
        QVERIFY(catcher.opened.isEmpty());

        // The X of the list of hits as well.
        mouse(w->Image2, QEvent::MouseMove);
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);
        w->txtFind->setText(QStringLiteral("Owl"));
        QTest::mouseClick(w->bFind, Qt::LeftButton);
        QVERIFY(w->cmdClear->isVisible());
        QVERIFY(common::vb::visible(w->Image3));
        onTop(w->cmdClear);
        QTest::mouseClick(w->Frame[0]->childAt(w->cmdClear->geometry().center()), Qt::LeftButton);
        QVERIFY(!w->cmdClear->isVisible());
        QVERIFY(catcher.opened.isEmpty());
    }

    // The picture buttons and the edit panel's empty frame carry pictures.
    void pictures()
    {
        Database db(1);
        Shell w(db);
        QVERIFY(w.run.pad);
        for (QLabel *l : {w->Image2, w->Image3, w->Image4}) {
            QVERIFY2(!l->pixmap().isNull(), qPrintable(l->objectName()));
            QCOMPARE(l->pixmap().size(), QSize(16, 16));
        }
        QVERIFY(!w->Image21->pixmap().isNull());
        QVERIFY(w->Image21->hasScaledContents());
        // Closed and open folder differ.
        QVERIFY(w->Image2->pixmap().toImage() != w->Image3->pixmap().toImage());
    }

    // The edit panel takes the skin's back colour, not the platform's grey.
    void editPanelTakesTheSkinColour()
    {
        Database db(1);
        Shell w(db);
        QVERIFY(w.run.pad);
        QVERIFY(w->Timer1.isActive());
        QMetaObject::invokeMethod(&w->Timer1, "timeout");
        const QColor skin = plat::colorFromValue(w->SkinPrefs.backColor);
        QVERIFY(skin != QApplication::palette().color(QPalette::Window));
        QCOMPARE(common::vb::backColor(w->Frame[3]), skin);
    }

    // The counter keeps its whole text when the list toggle moves it.
    void counterAfterListToggle()
    {
        Database db(3);
        Shell w(db);
        QVERIFY(w.run.pad);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.run.pad.get()));
        const QString text = w->Label9->text();
        QVERIFY2(text.contains(QLatin1String(" from ")), qPrintable(text));
        const int need = w->Label9->fontMetrics().horizontalAdvance(text);
        for (int i = 0; i < 2; ++i) {
            w->bFr2size->click();
            QCOMPARE(w->Label9->text(), text);
            QVERIFY2(w->Label9->width() >= need,
                     qPrintable(QStringLiteral("%1 < %2").arg(w->Label9->width()).arg(need)));
        }
    }

    // An auto-size label keeps a size set after its fit, and takes a new
    // caption's size when it is placed next.
    void autoSizeLabel()
    {
        common::AutoLabel l(QStringLiteral("All:"));
        common::vb::setHeight(&l, 250);
        common::vb::setTop(&l, 100);
        QCOMPARE(common::vb::height(&l), 250.0);
        l.setText(QStringLiteral("12 from 345"));
        l.adjustSize();
        common::vb::setTop(&l, 200);
        QCOMPARE(common::vb::top(&l), 200.0);
        QVERIFY(l.width() >= l.fontMetrics().horizontalAdvance(QStringLiteral("12 from 345")));
        QCOMPARE(common::vb::width(&l), double(l.width() * 15));
    }

    // Captions are plain text: markup typed into a caption is shown as typed.
    void captionsArePlainText()
    {
        Database db(1);
        Shell w(db);
        QVERIFY(w.run.pad);
        common::vb::setCaption(w->Label[0], QStringLiteral("<b>x</b>"));
        QMetaObject::invokeMethod(&w->Timer1, "timeout"); // the edit set takes the view's captions
        QCOMPARE(w->Label[0]->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(w->Label2[0]->text(), QStringLiteral("<b>x</b>"));
        const QList<QLabel *> labels = w.run.pad->findChildren<QLabel *>();
        for (QLabel *l : labels)
            if (!l->text().isEmpty())
                QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName()));
        // As wide as the characters themselves, not as one bold "x".
        QVERIFY(w->Label[0]->sizeHint().width() >=
                w->Label[0]->fontMetrics().horizontalAdvance(QStringLiteral("<b>x</b>")));
    }

    // The find window has the record window's design font.
    void findWindowFont()
    {
        Database db(1);
        Shell w(db);
        QVERIFY(w.run.pad);
        shell::FindReplaceWindow *find = shell::findWindowOf(w.run.pad.get());
        QVERIFY(find);
        find->showFind(false);
        for (QWidget *c : {static_cast<QWidget *>(find->lblFind), static_cast<QWidget *>(find->cmdFind),
                           static_cast<QWidget *>(find->chkFR[0])}) {
            const QFontInfo info(c->font());
            QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
            QCOMPARE(info.pixelSize(), 11);
        }
        find->close();

        // So has the about box; its title keeps its own face.
        auto *about = new common::ui::About(nullptr, QSize(19200, 14400));
        QCOMPARE(QFontInfo(about->bHome->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(about->bHome->font()).pixelSize(), 11);
        QCOMPARE(QFontInfo(about->Label3->font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(QFontInfo(about->Label3->font()).pixelSize(), 16);
        QCOMPARE(about->Label3->textFormat(), Qt::PlainText);
        delete about;
    }
};

TAB_TEST_MAIN(TestRecordWindowLooks)
#include "tst_recordwindow_looks.moc"

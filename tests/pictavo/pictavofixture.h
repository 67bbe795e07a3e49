#pragma once
// A database resource folder with its settings file and a picture folder for
// the picture browser's tests.

#include "common/inifunctions.h"
#include "pictavo/ownerwindow.h"
#include "pictavo/state.h"
#include "pictavo/thumbnailgridwindow.h"
#include "pictavo/viewerwindow.h"

#include <functional>
#include <memory>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <QWindow>

namespace testing {

struct PictavoFixture {
    QTemporaryDir root;
    QString resource;
    QString pictures;

    PictavoFixture()
    {
        resource = root.filePath(QStringLiteral("resource"));
        pictures = root.filePath(QStringLiteral("pics"));
        QDir().mkpath(resource);
        QDir().mkpath(pictures);
        // A 1024 x 768 screen.
        pictavo::setScreenTwipsOverride(QSize(15360, 11520));
        pictavo::state().IniPath = QDir(resource).filePath(QStringLiteral("Morvane.INI"));
        setKeys({{"dest", pictures},
                 {"showmb", "1"},
                 {"Inw", ">"},
                 {"rows", "4"},
                 {"frameprop", "1"},
                 {"gformc", "8421504"},
                 {"gselfrc", "&H000080FF"},
                 {"slsh", "1"},
                 {"anigifp", "0"},
                 {"showll", "0"}});
    }

    void setKeys(const QList<QPair<QString, QString>> &keys)
    {
        for (const auto &kv : keys)
            common::WriteIni(QDir(resource).filePath(QStringLiteral("Morvane.INI")), pictavo::SettingsSection, kv.first,
                             kv.second);
    }

    QString key(const QString &k) const
    {
        return common::ReadIni(QDir(resource).filePath(QStringLiteral("Morvane.INI")), pictavo::SettingsSection, k,
                               QStringLiteral("?"));
    }

    void addPicture(const QString &name, QSize size = QSize(40, 30), const char *format = "PNG")
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(20, 120, 200));
        QVERIFY(img.save(QDir(pictures).filePath(name), format));
    }

    void addBytes(const QString &name, const QByteArray &bytes)
    {
        QFile f(QDir(pictures).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Starts the browser; the caller deletes it. The start's timer for the
    // first build is stopped unless asked for: a test builds the grid itself
    // (build()) or calls the timer's tick, so that the timer cannot come at
    // a moment the machine's load chooses (build the grid in the middle of
    // the test, ask whether to close on an empty folder).
    enum class FirstBuild { ByTheTest, ByTheTimer };
    std::unique_ptr<pictavo::OwnerWindow> start(FirstBuild first = FirstBuild::ByTheTest)
    {
        std::unique_ptr<pictavo::OwnerWindow> owner(pictavo::Main(resource));
        if (owner && first == FirstBuild::ByTheTest)
            owner->form1()->Timer6->stop();
        return owner;
    }

    // Runs a build to its end by driving the loading timer's tick, waiting
    // for each next thumbnail the workers decode.
    static void build(pictavo::ThumbnailGridWindow *f)
    {
        f->Image2_Click();
        int guard = 100000;
        while (f->Timer1->isActive() && --guard > 0) {
            QVERIFY(f->waitForNextThumbnail(120000));
            f->Timer1_Timer();
        }
    }

    // Opens the viewer on the picture in the row of a built grid.
    static pictavo::ViewerWindow *openViewer(pictavo::ThumbnailGridWindow *f, int row = 0)
    {
        f->File2->setCurrentRow(row);
        f->openViewer();
        return f->viewer();
    }
};

// Counts the double clicks Qt makes of the presses that reach a window: a
// test of a double click sees that its second press came as one.
class DoubleClicks : public QObject {
public:
    explicit DoubleClicks(QWindow *window) : m_window(window) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::MouseButtonDblClick)
            ++count;
        return false;
    }

private:
    QWindow *m_window;
};

// A double click of the left button at a point of the window whose first
// click is followed by `between` before the second press comes (a timer's
// ticks that move what lies under the pointer): Qt pairs the two presses
// by their times, which the test's clock gives as one right after the other.
inline void doubleClickAcross(QWindow *window, QPoint at, const std::function<void()> &between)
{
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    // The test's clock puts a click's time apart after its release, so that
    // two clicks are not taken for a double click: taken back here.
    QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
    between();
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
}

struct OwnerDeleter {
    std::unique_ptr<pictavo::OwnerWindow> &owner;
    ~OwnerDeleter()
    {
        if (owner) {
            delete owner->form1();
        }
    }
};

// The browser started on the fixture's folders with its grid built; the grid
// window and the owner go with it.
struct BuiltBrowser {
    std::unique_ptr<pictavo::OwnerWindow> owner;
    OwnerDeleter deleter{owner};
    pictavo::ThumbnailGridWindow *f;

    explicit BuiltBrowser(PictavoFixture &fx) : owner(fx.start()), f(owner->form1()) { PictavoFixture::build(f); }
};

// Runs the grid's take-down (the deletion of marked files and the unloading
// of the grid, one step a tick of Timer2) to its end. False when it has not
// ended after many ticks: the caller fails then instead of hanging.
[[nodiscard]] inline bool runDeletion(pictavo::ThumbnailGridWindow *f)
{
    for (int ticks = 0; ticks < 100000; ++ticks) {
        if (!f->Timer2->isActive())
            return true;
        f->Timer2_Timer();
    }
    return !f->Timer2->isActive();
}

} // namespace testing

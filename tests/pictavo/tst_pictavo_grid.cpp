// The thumbnail grid: cell size from the row setting, the layout of a
// folder's pictures, loading one file per timer tick, scrolling while it
// loads, fitting each picture into its cell, and files that are damaged or
// no pictures at all.

#include "pictavo/grid.h"
#include "pictavo/thumbload.h"
#include "pictavofixture.h"
#include "tests/support/scripteddialogs.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QtTest>

using testing::BuiltBrowser;
using testing::OwnerDeleter;
using testing::PictavoFixture;

using testing::ScriptedDialogs;

class TestPictavoGrid : public QObject {
    Q_OBJECT
private slots:
    void init() { ScriptedDialogs::instance().reset(); }

    void layout_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("frameprop");
        QTest::addColumn<int>("files");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("origin");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("perScreen");
        QTest::addColumn<int>("scrollMax");
        QTest::newRow("4 rows, proportional, 17") << "4"
                                                  << "1" << 17 << 3690.0 << 2805.0 << -3390.0 << 4 << 16 << 1;
        QTest::newRow("4 rows, proportional, 40") << "4"
                                                  << "1" << 40 << 3690.0 << 2805.0 << -3390.0 << 4 << 16 << 6;
        QTest::newRow("4 rows, square, 21") << "4"
                                            << "0" << 21 << 2805.0 << 2805.0 << -2137.5 << 5 << 20 << 1;
        QTest::newRow("9 rows, proportional, 3") << "9"
                                                 << "1" << 3 << 1640.0 << 1403.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("1 row keeps design size, 5") << "1"
                                                    << "1" << 5 << 1575.0 << 1335.0 << 0.0 << 0 << 0 << 0;
        QTest::newRow("rows no number, 17") << "?"
                                            << "1" << 17 << 3690.0 << 2805.0 << -3390.0 << 4 << 16 << 1;
        QTest::newRow("one file") << "4"
                                  << "1" << 1 << 3690.0 << 2805.0 << -3390.0 << 0 << 0 << 0;
    }
    void layout()
    {
        QFETCH(QString, rows);
        QFETCH(QString, frameprop);
        QFETCH(int, files);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, origin);
        QFETCH(int, cols);
        QFETCH(int, perScreen);
        QFETCH(int, scrollMax);
        PictavoFixture fx;
        fx.setKeys({{"rows", rows}, {"frameprop", frameprop}});
        for (int i = 0; i < files; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0')));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QCOMPARE(f->cellCount(), files);
        QVERIFY(f->GridLoaded);
        QVERIFY(f->gridPage()->isEnabled());
        const pictavo::grid::Rect t = f->templateCell();
        QCOMPARE(t.width, width);
        QCOMPARE(t.height, height);
        if (origin != 0.0)
            QCOMPARE(t.left, origin);
        QCOMPARE(int(f->ColsPerRow), cols);
        QCOMPARE(int(f->CellsPerScreen), perScreen);
        QCOMPARE(f->VScroll1->maximum(), scrollMax);
        QCOMPARE(f->VScroll1->value(), scrollMax);
        QCOMPARE(f->VScroll1->isVisibleTo(f), scrollMax > 0);
        // Every cell is as large as the template and sits in a column of the centred grid.
        for (int k = 1; k <= files; ++k) {
            QCOMPARE(f->cell(k).rect.width, width);
            QCOMPARE(f->cell(k).rect.height, height);
            QCOMPARE(f->cell(k).hit->toolTip(), QStringLiteral("p%1.png").arg(k - 1, 3, 10, QLatin1Char('0')));
        }
        if (scrollMax == 0 && files > 1)
            QCOMPARE(f->cell(2).rect.left - f->cell(1).rect.left, width);
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
    }

    void seventeenFilesScrollOneRow()
    {
        PictavoFixture fx;
        for (int i = 0; i < 17; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')));
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        const double lefts[] = {300, 3990, 7680, 11370};
        for (int k = 1; k <= 17; ++k)
            QCOMPARE(f->cell(k).rect.left, lefts[(k - 1) % 4]);
        for (int k = 1; k <= 4; ++k)
            QVERIFY(f->cell(k).hit->isHidden());
        QCOMPARE(f->cell(4).rect.top, -2655.0);
        for (int k = 5; k <= 8; ++k)
            QCOMPARE(f->cell(k).rect.top, 150.0);
        QCOMPARE(f->cell(17).rect.top, 8565.0);
        QCOMPARE(f->Label1->text(), QStringLiteral("1"));

        // Scrolling back to the top lays out the first rows again.
        f->VScroll1->setValue(0);
        QCOMPARE(f->Label1->text(), QStringLiteral("0"));
        QVERIFY(f->Label1->isHidden());
        QCOMPARE(f->cell(1).rect.top, 150.0);
        QVERIFY(!f->cell(1).hit->isHidden());
        QCOMPARE(f->cell(5).rect.top, 2955.0);

        // Selecting the last file brings its row into view and marks it.
        f->File2->setCurrentRow(16);
        f->ScrollToSelected();
        QCOMPARE(f->VScroll1->value(), 1);
        QCOMPARE(f->cell(17).rect.top, 8565.0);
        QCOMPARE(int(f->CurrentCell), 17);
        QVERIFY(f->Frame3_0->isVisibleTo(f));
    }

    void placesDecodedCellsInFileOrder()
    {
        PictavoFixture fx;
        for (int i = 0; i < 5; ++i)
            fx.addPicture(QStringLiteral("p%1.png").arg(i));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        f->Image2_Click();
        QVERIFY(f->Timer1->isActive());
        QCOMPARE(f->Timer1->interval(), 12);
        // The grid's page is disabled during the build, not the window (the
        // viewer, opened meanwhile, stays enabled).
        QVERIFY(!f->gridPage()->isEnabled());
        QVERIFY(f->isEnabled());
        QCOMPARE(f->File2->currentRow(), 0);
        int placed = 0;
        while (f->Timer1->isActive()) {
            QVERIFY(!f->GridLoaded);
            QVERIFY(f->waitForNextThumbnail(120000));
            f->Timer1_Timer();
            // The next cell was ready, so this tick placed it and maybe more, in order.
            QVERIFY(f->LoadCursor - 1 > placed);
            for (int k = placed + 1; k < f->LoadCursor; ++k) {
                QVERIFY(!f->cell(k).picture.isNull());
                QVERIFY(f->cell(k).thumb->isVisibleTo(f));
                QCOMPARE(pictavo::state().FileWidths[size_t(k - 1)], 40 * 15);
                QCOMPARE(pictavo::state().FileHeights[size_t(k - 1)], 30 * 15);
            }
            for (int k = f->LoadCursor; k <= f->cellCount(); ++k)
                QVERIFY(f->cell(k).picture.isNull());
            placed = f->LoadCursor - 1;
        }
        QCOMPARE(placed, 5);
        QVERIFY(f->GridLoaded);
        QVERIFY(f->gridPage()->isEnabled());
        // A small picture keeps its own size, centred in its cell.
        const auto &c = f->cell(1);
        QCOMPARE(c.thumbRect.width, 600.0);
        QCOMPARE(c.thumbRect.height, 450.0);
        QCOMPARE(c.thumbRect.left, c.rect.left + (3690 - 600) / 2.0);
        QCOMPARE(c.thumbRect.top, c.rect.top + (2805 - 450) / 2.0);
    }

    void damagedAndForeignFiles()
    {
        PictavoFixture fx;
        fx.addPicture(QStringLiteral("a.png"));
        fx.addBytes(QStringLiteral("b.png"), "\x89PNG\r\n\x1a\n broken");
        fx.addBytes(QStringLiteral("c.jpg"), "garbage, not a jpeg");
        fx.addBytes(QStringLiteral("d.bmp"), "BM broken");
        fx.addBytes(QStringLiteral("e.gif"), "GIF89a");
        fx.addPicture(QStringLiteral("f.JPG"), QSize(20, 20), "JPEG");
        fx.addBytes(QStringLiteral("notes.txt"), "text");
        fx.addBytes(QStringLiteral("g.pngx"), "x");
        QDir(fx.pictures).mkdir(QStringLiteral("h.png"));
        auto owner = fx.start();
        OwnerDeleter d{owner};
        pictavo::ThumbnailGridWindow *f = owner->form1();
        QCOMPARE(f->File2->count(), 6);
        PictavoFixture::build(f);
        QCOMPARE(f->cellCount(), 6);
        QVERIFY(f->GridLoaded);
        const QStringList names = {"a.png", "b.png", "c.jpg", "d.bmp", "e.gif", "f.JPG"};
        const bool loads[] = {true, false, false, false, false, true};
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(f->cell(k).hit->toolTip(), names[k - 1]);
            QCOMPARE(!f->cell(k).picture.isNull(), loads[k - 1]);
            if (!loads[k - 1])
                QVERIFY(f->cell(k).thumb->pixmap().isNull());
        }
        QCOMPARE(ScriptedDialogs::instance().shown().size(), 0);
    }

    void goodFileOfEachLoader_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png through the drawing loader") << "a.png" << QByteArray("PNG");
        QTest::newRow("bmp through the multi-format loader") << "a.bmp" << QByteArray("BMP");
        QTest::newRow("jpeg through the platform loader") << "a.jpeg" << QByteArray("JPEG");
    }
    void goodFileOfEachLoader()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        PictavoFixture fx;
        fx.addPicture(name, QSize(500, 100), format.constData());
        BuiltBrowser browser(fx);
        pictavo::ThumbnailGridWindow *f = browser.f;
        QCOMPARE(f->cellCount(), 1);
        const auto &c = f->cell(1);
        QCOMPARE(c.ownTwips, QSize(7500, 1500));
        // Only the reduced thumbnail is kept.
        QCOMPARE(c.picture.size(), c.thumb->size());
        // 7500 x 1500 twips is wider than the inner area: reduced to 3490 wide, proportions kept.
        QCOMPARE(c.thumbRect.width, 3490.0);
        QCOMPARE(qRound(c.thumbRect.height), 698);
        QCOMPARE(pictavo::state().FileWidths[0], 7500);
        QCOMPARE(pictavo::state().FileHeights[0], 1500);
        QVERIFY(!c.thumb->pixmap().isNull());
    }

    void loaderByLastLetters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("loader");
        QTest::newRow("Png") << "x.Png" << int(pictavo::ThumbLoader::GdiPlus);
        QTest::newRow("emf") << "x.emf" << int(pictavo::ThumbLoader::GdiPlus);
        QTest::newRow("tif") << "x.tif" << int(pictavo::ThumbLoader::GdiPlus);
        QTest::newRow("ico") << "x.ico" << int(pictavo::ThumbLoader::MultiFormat);
        QTest::newRow("BMP") << "x.BMP" << int(pictavo::ThumbLoader::MultiFormat);
        QTest::newRow("jpeg") << "x.jpeg" << int(pictavo::ThumbLoader::Platform);
        QTest::newRow("gif") << "x.gif" << int(pictavo::ThumbLoader::Platform);
        QTest::newRow("cur") << "x.cur" << int(pictavo::ThumbLoader::Platform);
    }
    void loaderByLastLetters()
    {
        QFETCH(QString, name);
        QFETCH(int, loader);
        QCOMPARE(int(pictavo::loaderFor(name)), loader);
    }

    void fit_data()
    {
        QTest::addColumn<double>("cellW");
        QTest::addColumn<double>("cellH");
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("fitW");
        QTest::addColumn<double>("fitH");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::newRow("wide, large") << 3690.0 << 2805.0 << 4000.0 << 3000.0 << 3490.0 << 2617.5 << 100.0 << 93.75;
        QTest::newRow("too high after") << 3690.0 << 2805.0 << 3600.0 << 3000.0 << 3126.0 << 2605.0 << 282.0 << 100.0;
        QTest::newRow("small") << 3690.0 << 2805.0 << 1000.0 << 500.0 << 1000.0 << 500.0 << 1345.0 << 1152.5;
        QTest::newRow("fits inner width") << 3690.0 << 2805.0 << 3000.0 << 2800.0 << 3000.0 << 2800.0 << 345.0 << 2.5;
        QTest::newRow("square large") << 2805.0 << 2805.0 << 3000.0 << 3000.0 << 2605.0 << 2605.0 << 100.0 << 100.0;
        QTest::newRow("square smaller") << 2805.0 << 2805.0 << 2700.0 << 2700.0 << 2700.0 << 2700.0 << 52.5 << 52.5;
    }
    void fit()
    {
        QFETCH(double, cellW);
        QFETCH(double, cellH);
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(double, fitW);
        QFETCH(double, fitH);
        QFETCH(double, left);
        QFETCH(double, top);
        const pictavo::grid::Rect r =
            pictavo::grid::fitThumbnail(h, w, pictavo::grid::Rect{0, 0, cellW, cellH}, cellW, cellH);
        QCOMPARE(qRound(r.width * 100), qRound(fitW * 100));
        QCOMPARE(qRound(r.height * 100), qRound(fitH * 100));
        QCOMPARE(qRound(r.left * 100), qRound(left * 100));
        QCOMPARE(qRound(r.top * 100), qRound(top * 100));
    }
};

TAB_TEST_MAIN(TestPictavoGrid)
#include "tst_pictavo_grid.moc"

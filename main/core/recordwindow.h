#pragma once
// frmPad: the record window. It shows one record at a time in the view set,
// lists the record titles and holds the hidden edit set. Its layout comes
// from the database settings file when it loads.

#include "common/controls.h"
#include "common/skin/docking.h"
#include "common/skin/skin.h"
#include "main/records/recordfiles.h"
#include "main/records/recordlife.h"
#include "main/records/recordstore.h"

#include <QComboBox>
#include <QList>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

class QMoveEvent;
#include <array>
#include <memory>
#include <optional>
#include <QColor>
#include <QImage>
#include <QPoint>

namespace rec {
class RecordPaths;
class RecordStore;
} // namespace rec

namespace core {

// The controls the window is built of (common/controls).
using common::AutoLabel;
using common::CheckBox;
using common::OptionButton;
using common::Panel;
using common::TextBox;

// Where the record window wants to stand: its place in twips and (for the
// skin's tiles) its size in pixels.
struct WindowPlace {
    std::int32_t top = 0, left = 0;
    std::int16_t width = 0, height = 0;
};

// The find window's options, kept by the record window for the whole run.
struct FindOptions {
    std::uint8_t matchCase = 0;
    std::uint8_t oneClick = 0;
};

class RecordWindow : public QWidget {
    Q_OBJECT
public:
    explicit RecordWindow(QWidget *parent = nullptr);
    ~RecordWindow() override;

    // The load handler: lays out the view set from the settings keys, opens
    // the record store and lists the titles. Reports its own errors.
    void load();

    // --- controls (names as the window's code knows them) ---
    Panel *picClientArea = nullptr;
    QPushButton *bMin = nullptr;
    QPushButton *cmbExit = nullptr;
    std::array<Panel *, 5> Frame{};

    // view set
    std::array<TextBox *, 17> txt{};    // no txt[7]
    std::array<TextBox *, 3> txtMain{}; // 0 view body, 1 edit body, 2 work box
    std::array<AutoLabel *, 17> Label{};
    std::array<CheckBox *, 30> Chbox{};
    std::array<Panel *, 8> Rfield{};
    std::array<OptionButton *, 48> rbtn{};
    QLabel *Image1 = nullptr;
    QLabel *Image123 = nullptr;

    // edit set
    std::array<TextBox *, 17> txt2{};     // no txt2[7]
    std::array<AutoLabel *, 18> Label2{}; // 17 is the capture stamp
    std::array<CheckBox *, 31> Chbox2{};  // 30 is the picture-browser flag
    std::array<Panel *, 8> Rfield2{};
    std::array<OptionButton *, 48> rbtn2{};
    QLabel *Image21 = nullptr;
    QLabel *Image2123 = nullptr;
    QLabel *picOriginal = nullptr;
    QLabel *picResized = nullptr;

    // list panel and bar
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QLabel *LCount = nullptr;
    QLabel *Label8 = nullptr;
    AutoLabel *Label9 = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *bFr2size = nullptr;
    std::array<QPushButton *, 4> btn{};
    QPushButton *cmbFolder = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *bEdit = nullptr;
    QPushButton *cmdRemove = nullptr;
    TextBox *txtFind = nullptr;
    QComboBox *cboFind = nullptr;
    QPushButton *bFind = nullptr;
    QPushButton *bFind2 = nullptr;
    QPushButton *bCancel = nullptr;
    QPushButton *cmdClear = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *bOpen = nullptr;
    QPushButton *bDelPicture = nullptr;
    QPushButton *bFR = nullptr;

    // timers
    QTimer Timer1;  // once, after the load: pMirrorLayout
    QTimer Timer2;  // once, after a record is shown: shows the picture browser's frame if it is on
    QTimer Timer4;  // blinks the marked field (or group) red and blue eight times
    QTimer Timer5;  // blinks the picture marker eight times
    QTimer Timer22; // once, after "remove" is clicked: deletes the current record
    QTimer Timer33; // once, after "save" is clicked while editing: saves the edited record
    QTimer Timer44; // once, after "save" is clicked for a new record: saves the new record
    QTimer Tauto;   // the automatic show: steps to the next record until the last

    // searchable field names (FT1..FT7)
    std::array<QString, 7> FieldTitles;

    // the open record store, replaced by every reload
    std::unique_ptr<rec::RecordStore> PadDb;

    // --- the window's state ---
    // The window's wanted place in twips (FTop, FLeft) and, for the skin's
    // tiles, its wanted size in pixels (FWidth, FHeight).
    WindowPlace Place;
    bool PictureBoxVisible = false;              // ImVisible: the record picture shows
    std::array<std::uint8_t, 9> RadioRequired{}; // rFull1..rFull8: the option group must be set
    QString PhotoExt;                            // the shown record's picture extension ("" without)
    rec::Extras RecordExtras;                    // the shown record's extras
    int AddMode = 0;                             // -1 while a new record is added
    int SaveRow = 0;                             // the record-list row current when a save started
    int MenuField = 0;                           // the field whose menu was asked for last
    bool FindComboFilled = false;                // the search panel's field list was filled
    // The find options (CHB1, CHB2): read at start, taken from the find
    // window when it closes, written when the record window closes.
    FindOptions FindOpts;
    // --- end the window's state ---

    // Switches the list panel between few and more rows.
    void bFr2size_Click();
    void updateFr2sizeTip();

    // The pop-up menus live in the hidden menu window; until it is there the
    // window asks this host (the default does nothing).
    class MenuHost {
    public:
        virtual ~MenuHost() = default;
        virtual void popupField(const QPoint &) {}
        virtual void popupBody(const QPoint &, bool /*saveAsVisible*/) {}
        virtual void popupPicture(const QPoint &) {}
        virtual void setNavItemsEnabled(bool) {}
    };
    void setMenuHost(MenuHost *host);

    // Activation: place, enable by the record count, show the first record,
    // fill the search field chooser once.
    void activate();
    // Reopens the store, recounts and selects the last row.
    void pLoad();
    void pNavEnable();

    // Showing a record.
    void List1_Click();
    void pOpenTXT();
    void pShowPhoto();
    void Timer2_Timer();
    void pCopy(bool zz);

    // Browsing.
    void cmdNext_Click();
    void cmdBack_Click();
    void btn_Click(int index);
    void Tauto_Timer();

    // The shown record's image folder, made when missing (with the history
    // folder above it). No path while no title is shown: there is nothing to
    // do. A folder that cannot be made gives no path either, but that folder
    // and the cause, which the caller tells (tellFolderNotMade).
    struct OwnFolder {
        QString path;
        QString failed; // the folder that could not be made
        int error = 0;  // why (errno); 0 when nothing failed
        bool cannotBeMade() const { return error != 0; }
    };
    OwnFolder fFol();
    // A folder made for the shown record that cannot be made, told as a
    // failed write with the folder and its cause.
    void tellFolderNotMade(const QString &folder, int error);
    // A write refused because a folder of the record is a link to another
    // place (a received database), told as a failed write: the folder, and
    // what was not saved ("The record").
    void tellFolderIsLink(const QString &folder, const QString &notSaved);
    // The picture opener, the file browser and the picture browser.
    void Image1_Click();
    void Image3_Click();
    void Image4_Click();

    // A record counts as shown when a row of List1 is selected and the last
    // display found it.
    bool recordShown() const;

    // The record list: each entry carries its row's key, so that titles
    // equal but for case are never taken for each other.
    void appendListed(const QList<rec::Listed> &rows);
    static qint64 listedId(const QListWidgetItem *item);
    // The entry of the row with this key in the record list, -1 when none.
    int listRowOf(qint64 id) const;
    // The shown record's key (0 when none was found) and where its files
    // are: by its exact title when another row holds its title in other
    // letter case.
    qint64 shownId() const { return m_shownFound ? m_shownId : 0; }
    rec::RecordPaths shownPaths() const;
    // Selects the shown record's entry in the record list (which shows it
    // again when the selection moves).
    void selectShownInList();

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void connectHandlers();
    QListWidget *shownList() const;
    void Chbox_Click(int i);
    void rbtn_Click(int i);
    void txt_Change(int i);
    void selectWhole(TextBox *box);
    void showPaste();
    void buildControls();
    void buildListPanel();
    void buildBar();
    void buildEditPanel();
    // Brings a picture-only control to the front of the other pictures of
    // its container, still behind every button there.
    void raisePicture(QLabel *picture);
    void pInterfLeft();
    void pMirrorLayout();
    void runLoad();

    MenuHost m_noMenus;
    MenuHost *m_menus = &m_noMenus;
    bool m_shownFound = false; // the last display found its row
    qint64 m_shownId = 0;      // the shown row's key, from its display to its save or delete
    // The shown row's title is another row's in other letter case (a store
    // edited by hand): its files are only those of its exact title.
    bool m_shownExactNames = false;
    // Takes the row's table fields into the view as the shown record.
    void showRow(const rec::Row &row);
    bool m_activated = false;

    // --- search panel ---
public:
    // The panel's buttons and the result list.
    void cmdFind_Click();
    void bFind_Click();
    void bFind2_Click();
    void bCancel_Click();
    void cmdClear_Click();
    void List2_Click();
    // Selects the shown title's row in the record list, which shows it.
    void pExitFind();

private:
    void connectSearch();
    void showRecordCommands();
    int searchField() const;
    std::optional<rec::Row> hitRecord(int row) const;

    int m_hitField = -1;                    // the field the listed rows come from
    QHash<QString, QList<qint64>> m_hitIds; // row text -> its records, in row order
    // --- end search panel ---

    // --- record editing ---
public:
    // The find and replace window belongs to the shell; until it is there
    // the record window asks this host (the defaults: no window, nothing to do).
    class FindHost {
    public:
        virtual ~FindHost() = default;
        // The find window's place in twips; reading it loads that window.
        // Nothing while there is no find window (then no place is stored).
        virtual std::optional<QPoint> findWindowPosition() { return std::nullopt; }
        virtual bool findWindowVisible() { return false; }
        // The lines of the all-records match list (0: no list).
        virtual int matchLines() { return 0; }
        // 0: find works on the view body, 1: on the edit body.
        virtual void setFindTarget(int /*target*/) {}
        virtual void layoutFind(bool /*findOnly*/) {}
        // After a save: recount the saved record and rebuild the match list.
        virtual void syncFind() {}
        // After a delete: drop the deleted row's match count, then rebuild
        // or reset the match list.
        virtual void matchesAfterDelete(int /*deletedRow*/) {}
        // The search panel disables the match list while it shows hits.
        virtual void setListEnabled(bool) {}
        // Every display of a record: the match list selects its line.
        virtual void recordDisplayed() {}
        // The shown list was sorted: the match list no longer fits.
        virtual void listSorted() {}
    };
    void setFindHost(FindHost *host);

    // The capture and the body snapshot belong to the hidden menu window.
    class CaptureHost {
    public:
        virtual ~CaptureHost() = default;
        // FCupauto: capture the window once the save has shown the record.
        virtual void captureAfterSave() {}
        // Tsaveauto: keep the shown body in the shown record's image folder.
        virtual void saveBodySnapshot() {}
    };
    void setCaptureHost(CaptureHost *host);

    void cmdAdd_Click();
    void bEdit_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void pFp();
    void pFR(bool vFofr);
    void bOpen_Click();
    void bDelPicture_Click();
    void pKillPhoto2();
    void cmdRemove_Click();

    // Picture state of the edit panel.
    std::uint8_t HadPicture = 0;
    std::uint8_t PictureChange = 0;
    std::uint8_t PicChosen = 0;
    QString PicExt, PicExtSaved, PicTitle, PicSourceTitle, PicSourceDir;
    QImage picOriginalImage; // the chosen picture at its own size
    QImage picResizedImage;  // the copy stored as the t_ file

    // Required-field markers.
    int BlinkIsGroup = 0;
    int BlinkIndex = 0;
    int BlinkCount = 0;
    QColor BlinkSavedColor;

private:
    void connectEditHandlers();
    void pSaveNew();
    void pSaveEdit();
    QString prepareEditTexts();
    bool requiredFieldsMissing(bool checkGroups);
    rec::Extras editExtras() const;
    // The picture chosen with the picture button, stored under ext.
    rec::NewPicture chosenPicture(const QString &ext) const;
    // Shows what a record operation asks the user to be told, in order.
    void showNotices(const QList<rec::Notice> &notices);
    void finishSave();
    void pEmptyField(int i);
    void startGroupMarker(int g0);
    void startPictureMarker();
    void stopMarkers();
    void Timer4_Timer();
    void Timer5_Timer();
    TextBox *blinkTarget() const;
    void showEditPicture(const QImage &image, double twipsWidth, double twipsHeight);
    void pDeleteRecord();
    // An add, edit or deletion that the store or a record file did not take:
    // told as a failed write ("Unexpected error. Err <number> ...").
    void reportEditError(int number, const QString &description = QString());
    // The record store, opened for a change; null, reported, when it cannot be.
    std::unique_ptr<rec::RecordStore> openStoreForEdit(const rec::RecordPaths &paths);
    FindHost m_noFind;
    FindHost *m_find = &m_noFind;
    CaptureHost m_noCapture;
    CaptureHost *m_capture = &m_noCapture;
    // --- end record editing ---

    // --- skinned window ---
public:
    // The chosen skin: its folder name, its folder, skin.ini and BackColor
    // (read before the window loads) and the edge bitmaps' file names.
    QString SkinName;
    skin::Prefs SkinPrefs;
    std::array<QString, 8> EdgeNames;
    // The loaded skin: its edge bitmaps with their regions, and how often the
    // segments repeat across and down.
    skin::Edges EdgeBitmaps;
    std::int32_t TilesAcross = 0;
    std::int32_t TilesDown = 0;
    bool PadSizing = false;                     // the window is being sized: paint nothing
    bool DockDragging = false;                  // a drag by the top band runs
    std::unique_ptr<skin::DockingHandler> Dock; // made by the load

    // Loads the chosen skin's edges, colours and tile counts; throws
    // plat::RuntimeError.
    void LoadSkin();
    // Sizes the window and its client area from the skin and sets the region.
    void SetPadSize();
    // Places the close and minimise buttons with the skin's pictures; throws.
    void pTitleButtons();
    void bMin_Click();
    // F1: minimise and start the help program.
    void pHelp();

    // The shell's part of the chrome (the default does nothing): the find
    // window hides while the record window is minimised by its own button
    // and shows again when it is restored (only while the find window is
    // open, FindOpen).
    class ChromeHost {
    public:
        virtual ~ChromeHost() = default;
        virtual void setFindWindowShown(bool /*shown*/) {}
    };
    void setChromeHost(ChromeHost *host);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pSetRegion();
    void connectChrome();
    void padStateChanged();
    QRegion WindowRegion;
    QColor m_skinBack;
    bool m_framePress = false;
    ChromeHost m_noChrome;
    ChromeHost *m_chrome = &m_noChrome;
    friend class ChromeKeys;
    // --- end skinned window ---

    // --- plain edition ---
public:
    // The plain window's outer size (frame included) in pixels, as FWidth
    // and FHeight give it; the client area follows the platform's frame.
    QSize PlainOuterSize;
    // Sizes the client area so that the window with its frame has
    // PlainOuterSize.
    void fitPlainOuterSize();

private:
    void plainSizeAndPlace();
    void setPlainBackColor(const QColor &back);
    // --- end plain edition ---
};

} // namespace core

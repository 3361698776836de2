#pragma once

#include "foundation/controls/ShortCut.h"
#include "foundation/uiutils/BiStrings.h"

#include <QFlags>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVector>
#include <functional>
#include <initializer_list>

class DataSet;
class DataSource;
class QAction;
class QCloseEvent;
class QKeyEvent;
class QWidget;
class Tx11Form;

enum TxFormOption {
    FoAutoCenter = 0x01,
    FoSavePosition = 0x02,
    FoSaveSize = 0x04,
    FoRefreshData = 0x08,
    FoCheckModified = 0x10,
    FoAutoFree = 0x20,
};
Q_DECLARE_FLAGS(TxFormOptions, TxFormOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TxFormOptions)

// Sender and a cancel flag that the handler may set.
using TxFormOpenCloseEvent = std::function<void(QObject *sender, bool &cancel)>;
// The form's own key handler, the last link of its hot-key chain: the key is the virtual
// key, and setting it to 0 takes the key.
using TxKeyDownEvent = std::function<void(int &key, Qt::KeyboardModifiers shift)>;
// Asked when the form is about to close; answering false keeps it open.
using TxCloseQueryEvent = std::function<bool()>;

// One menu command with its captions in both languages, found on the form by its name.
struct TxMenuItemRec
{
    QPointer<QAction> MenuItem;
    QString ItemName;
    QString CapA;
    QString CapE;
};

// The captions of a form's menu commands in both languages. A command is a QAction, or a
// QMenu standing for its own menu action, with the entry's name as objectName.
class TxBiMenuItems
{
public:
    explicit TxBiMenuItems(Tx11Form *owner) : MyForm(owner) {}

    int Count() const { return static_cast<int>(FMenuItems.size()); }
    const TxMenuItemRec &Item(int index) const { return FMenuItems.at(index); }

    // The form's description: one entry per command, resolved when the form is loaded.
    void SetItems(std::initializer_list<TxMenuItemRec> items);
    void ClearMenuItems() { FMenuItems.clear(); }
    void ResolveMenuItems();
    // Sets every resolved command's caption to the form's language.
    void UpdateAllMenus();

private:
    Tx11Form *MyForm;
    QVector<TxMenuItemRec> FMenuItems;
};

// The component that every screen and dialog carries, as the child object "Fx" of its form.
// It switches the form between right-to-left Arabic and left-to-right English by the form's
// layout direction (every bilingual control follows it), keeps the form's numbered messages
// and menu captions, restores and saves the form's position and size in the ini file, fires
// the before-open event through which screens load their data, refreshes the form's data at
// its first activation and refuses to close it while it holds unsaved data (each on request),
// frees the form when it closes (on request), feeds the form's hot-key chain, and paints a
// background picture.
// A screen in the MDI area is placed by its QMdiSubWindow, whose position and size it saves.
//
// The form's datasets and data sources, which FoCheckModified and FoRefreshData look at, are
// its children at every level in the order they were made, except those of a form inside it
// (a child that carries a component of its own).
class Tx11Form : public QObject
{
    Q_OBJECT

public:
    // Refuses a second component on one form with the error box and the silent abort.
    explicit Tx11Form(QWidget *form);
    ~Tx11Form() override;

    // The component that the form carries, or none.
    static Tx11Form *of(const QWidget *form);
    // The nearest form, the control itself included, that carries the component; the search
    // ends at the control's window. The frame of a screen in the MDI area counts as the screen.
    static QWidget *FormOf(const QWidget *control);

    QWidget *OwnerForm() const { return m_form; }

    const QString &Caption_a() const { return m_captionA; }
    const QString &Caption_e() const { return m_captionE; }
    void setCaption_a(const QString &caption);
    void setCaption_e(const QString &caption);

    // Right-to-left is Arabic, left-to-right English.
    Qt::LayoutDirection Language() const { return m_language; }
    void SetLanguage(Qt::LayoutDirection value);
    bool LangLocked() const { return m_langLocked; }
    void setLangLocked(bool locked) { m_langLocked = locked; }

    TxFormOptions Options() const { return m_options; }
    void setOptions(TxFormOptions options) { m_options = options; }

    const QPixmap &Texture() const { return m_texture; }
    void setTexture(const QPixmap &picture);
    bool Tile() const { return m_tile; }
    void setTile(bool tile);

    QStringList &Strings() { return m_strings; }
    void setStrings(const QStringList &strings) { m_strings = strings; }
    TxBiStrings &BiStrings() { return m_biStrings; }
    void setBiStrings(const TxBiStrings &strings) { m_biStrings.Assign(strings); }
    TxBiMenuItems &BiMenuItems() { return m_biMenuItems; }

    // Fired when the form is shown, until its first activation where it centres itself
    // (every show otherwise). A handler that sets the cancel flag, or fails, closes the form
    // once the show is over.
    void setBeforeOpen(TxFormOpenCloseEvent handler) { m_beforeOpen = std::move(handler); }
    void setOnKeyDown(TxKeyDownEvent handler) { m_onKeyDown = std::move(handler); }
    // Asked first whenever the form is about to close, however the close came (a button, the
    // frame's close box, a caller closing every screen): a screen that asks before it drops
    // unsaved entries. A handler that fails keeps the form open as well.
    void setCloseQuery(TxCloseQueryEvent handler) { m_closeQuery = std::move(handler); }

    // The message with that number in the application's language; an unknown number shows
    // the error box and aborts silently.
    QString GetBiString(qint32 id) const { return m_biStrings.GetBiString(id); }

    // Takes over the form once it is built: resolves the menu captions, restores the
    // position and applies the application's language. The first show does it when the
    // form's constructor has not.
    void Loaded();
    void LoadFormPosition();
    void SaveFormPosition();
    void SaveFormSize();

    // Runs the form's hot-key chain for a key press; true when the key was taken.
    bool HandleKeyDown(QKeyEvent *event);

    // The form's datasets and data sources (see the class comment).
    QList<QObject *> DataObjects() const;

signals:
    // After a language switch of the active form.
    void OnLangChange(QObject *sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *positionFrame() const;
    QString iniSection() const;
    void DoFormShow();
    void DoFormActivate();
    // With FoCheckModified, a close while one of the form's datasets holds a modified row, or
    // one of its data sources edits or inserts, is refused with that object's name and a
    // request to save or cancel; the form stays open.
    bool DoFormCloseQuery(QCloseEvent *event);
    void DoFormHidden();
    // With FoRefreshData, reads every open dataset of the form without a modified row again;
    // a refresh that fails is logged and the others go on.
    void RefreshData();
    void savePlacement() noexcept;
    void PaintTexture();
    bool isActiveForm() const;
    void watchActivation();

    QWidget *m_form;
    QString m_captionA;
    QString m_captionE;
    Qt::LayoutDirection m_language;
    bool m_langLocked = false;
    TxFormOptions m_options = FoAutoCenter | FoSavePosition | FoSaveSize;
    QPixmap m_texture;
    bool m_tile = false;
    QStringList m_strings;
    TxBiStrings m_biStrings;
    TxBiMenuItems m_biMenuItems;
    TxFormOpenCloseEvent m_beforeOpen;
    TxKeyDownEvent m_onKeyDown;
    TxCloseQueryEvent m_closeQuery;
    bool m_loaded = false;
    bool m_firstStart = true;
    bool m_shown = false;
    bool m_placementSaved = false;
    bool m_closing = false;
    bool m_watchingActivation = false;
};

// A restored placement brought onto the available area: the size shrinks to the area but never
// below the minimum, and the window moves so that it lies inside the area (its top left corner
// inside when it is larger than the area).
QRect FitPlacement(const QRect &placement, const QSize &minimum, const QRect &available);

// A stand-alone holder of numbered messages for objects that carry no form component (a
// data module, a dialog's version text).
class Tx11BiDiStrings : public QObject
{
    Q_OBJECT

public:
    explicit Tx11BiDiStrings(QObject *owner = nullptr) : QObject(owner) {}

    TxBiStrings &BiStrings() { return m_biStrings; }
    void setBiStrings(const TxBiStrings &strings) { m_biStrings.Assign(strings); }
    QString GetBiString(qint32 id) const { return m_biStrings.GetBiString(id); }

private:
    TxBiStrings m_biStrings;
};

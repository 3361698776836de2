/*
 * Shows a picture list as its own screen: the grid of rows beside a panel with the key, the names
 * when the list has them, the row's picture and two buttons that choose or delete it. A ListRows
 * owns the rows and their data source. The form declares the fields before it builds the controls,
 * and PictureView follows the Image_Path field of the current row through a data link. The
 * deletion events wrap those already set on the dataset. A file is deleted only after the rows
 * show the change was taken: no update pending, and the row gone or its name cleared.
 */
#include "client/masterdata/lists/PictureListForm.h"

#include "client/core/ScreenParts.h"
#include "client/masterdata/lists/ListRows.h"
#include "client/masterdata/lists/PictureFiles.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/dataaware/Tx11dbEdit.h"
#include "foundation/grids/Tx60DBGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/DataSet.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The field holding each row's stored file name, shared by the field declaration, the view and
// both buttons.
const QString ImagePath = QStringLiteral("Image_Path");
constexpr int ImagePathLength = 250;
// Length of the name fields when the design gives 0.
constexpr int NameLength = 80;
// The picture is drawn at 220 by 220; scaled contents stretch it to fill that size whatever its
// proportions.
const QSize PictureSize(220, 220);

// The list is as wide as its columns; the panel takes the rest of the window.
void FitGridToColumns(QTableView *grid, const QList<ListColumn> &columns)
{
    // The frame on both sides plus a scroll bar's width, then every column: a frame of 1, a bar of
    // 17 and columns of 50 and 200 give 269.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (const ListColumn &column : columns)
        width += column.width;
    grid->setFixedWidth(width);
}

} // namespace

PictureFileChooser &ChoosePictureFile()
{
    // A function-level static, returned by reference so callers can replace the one chooser. By
    // default it opens Qt's open dialog, which answers an empty string on cancel.
    static PictureFileChooser chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    };
    return chooser;
}

PictureView::PictureView(QWidget *parent, DataSource *source, QString folder) : QLabel(parent), m_folder(std::move(folder))
{
    setFixedSize(PictureSize);
    setFrameShape(QFrame::StyledPanel);
    setScaledContents(true);
    // Both the data and the active state redraw the picture, so moving between rows, editing the
    // field and opening or closing the rows all refresh it.
    m_link.onDataChange = [this] { ShowPicture(); };
    m_link.onActiveChange = [this] { ShowPicture(); };
    m_link.setFieldName(ImagePath);
    m_link.setDataSource(source);
}

void PictureView::ShowPicture()
{
    const Field *field = m_link.field();
    // With no field bound there is no file. A stored name that PictureFilePath refuses also shows
    // nothing.
    const QString file = field ? PictureFilePath(m_folder, field->asString()) : QString();
    QPixmap picture;
    // A refused name, a missing file and a file that QPixmap cannot decode all clear both the view
    // and the recorded path.
    if (file.isEmpty() || !picture.load(file)) {
        m_shownFile.clear();
        clear();
        return;
    }
    m_shownFile = file;
    setPixmap(picture);
}

TPictureListForm::TPictureListForm(PictureListDesign design, QWidget *parent)
    : TScreenForm({design.list.formName, design.list.captionA, design.list.captionE,
                   FoAutoCenter | FoSavePosition | FoAutoFree},
                  parent),
      m_design(std::move(design)),
      m_rows(std::make_unique<ListRows>(*this, m_design.list))
{
    // The fields must exist before buildPanel binds the edits to them.
    declareFields();

    auto *body = new QHBoxLayout;
    G1 = ListGrid(this, m_rows->source(), m_design.list.columns, false);
    FitGridToColumns(G1, m_design.list.columns);
    body->addWidget(G1);
    auto *side = new QVBoxLayout;
    Buttons = ListButtonBar(this, m_rows->source(), ButtonBar::TopBar);
    side->addWidget(Buttons.bar);
    side->addWidget(buildPanel());
    side->addStretch();
    body->addLayout(side, 1);
    Column()->addLayout(body, 1);

    m_rows->setDeleteButton(Buttons.btnDel);
    // A list with names puts the focus on its Arabic name; the teeth list, which has none, uses
    // its key edit.
    if (xName_a)
        m_rows->setFocusTargets(xName_a, xName_a, xName_e);
    else
        m_rows->setFocusTargets(xKey);
    bindDeletion();
    ConnectGuarded(btnPhoto, &QAbstractButton::clicked, this, [this] { btnPhotoClick(); });
    ConnectGuarded(btnDelPhoto, &QAbstractButton::clicked, this, [this] { btnDelPhotoClick(); });
}

TPictureListForm::~TPictureListForm() = default;

DataSet &TPictureListForm::rows() const
{
    return m_rows->rows();
}

QString TPictureListForm::pictureFolder() const
{
    return PictureFolder(ProgramFolder(), m_design.pictureFolder);
}

// The fields as the table declares them, so that the edits take no longer text than it keeps.
void TPictureListForm::declareFields()
{
    DataSet &dataSet = rows();
    // Every list's key is declared as a small integer field.
    dataSet.createField<SmallIntField>(m_design.list.keyField);
    if (m_design.hasNames) {
        // The contact points and saddle relations get 20, and the teeth descriptions the default
        // of 80.
        const int length = m_design.nameLength > 0 ? m_design.nameLength : NameLength;
        dataSet.createField<StringField>(m_design.list.nameA, length);
        dataSet.createField<StringField>(m_design.list.nameE, length);
    }
    dataSet.createField<StringField>(ImagePath, ImagePathLength);
}

QWidget *TPictureListForm::buildPanel()
{
    auto *panel = new FieldPanel(this);
    panel->setObjectName(QStringLiteral("P1"));
    const QString &keyField = m_design.list.keyField;
    // Every list has a key edit. FormBeforeOpen leaves it editable only when the design says so.
    xKey = panel->add(m_design.keyCaptionA, m_design.keyCaptionE,
                      DataEdit(panel, QStringLiteral("x") + keyField, m_rows->source(), keyField));
    if (m_design.hasNames) {
        xName_a = panel->add(QStringLiteral("الاسم العربى"), QStringLiteral("Arabic name"),
                             DataEdit(panel, QStringLiteral("xName_a"), m_rows->source(), m_design.list.nameA));
        xName_e = panel->add(QStringLiteral("الاسم الأجنبي"), QStringLiteral("English name"),
                             DataEdit(panel, QStringLiteral("xName_e"), m_rows->source(), m_design.list.nameE));
        xName_a->setFixedSize(2);
        xName_e->setFixedSize(2);
    }
    // The folder is worked out once here and kept by the view.
    Img = new PictureView(panel, m_rows->source(), pictureFolder());
    Img->setObjectName(m_design.imageName);
    panel->addUnlabelled(Img);

    btnPhoto = SpeedButton(panel, QStringLiteral("btnPhoto"), QStringLiteral("استعراض"), QStringLiteral("Browse"));
    btnDelPhoto = SpeedButton(panel, QStringLiteral("btnDelPhoto"), QStringLiteral("حذف صورة"), QStringLiteral("Del Photo"));
    auto *pictureButtons = new QWidget(panel);
    auto *row = new QHBoxLayout(pictureButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(btnPhoto);
    row->addWidget(btnDelPhoto);
    row->addStretch();
    panel->addUnlabelled(pictureButtons);
    return panel;
}

void TPictureListForm::FormBeforeOpen()
{
    m_rows->open();
    // The key edit stays editable only for the teeth list. ShowPicture then draws the picture of
    // the row that is current after opening.
    SetControlsEditable({xKey}, m_design.keyEditable);
    Img->ShowPicture();
}

void TPictureListForm::ReloadAfterLogin()
{
    // The rows are reopened only when HoldsEntries finds no entries in them; otherwise they are
    // left as they are.
    if (!HoldsEntries(rows()))
        FormBeforeOpen();
}

// The rules check the deletion; its file goes only once the server has accepted it.
void TPictureListForm::bindDeletion()
{
    DataSetEvents &events = rows().events;
    // The check that was set earlier runs first and may throw to stop the deletion, and then
    // nothing is recorded. The key and the name are kept here because the row is gone by the time
    // afterDelete runs.
    events.beforeDelete = [this, check = events.beforeDelete](DataSet &dataSet) {
        if (check)
            check(dataSet);
        m_deletingKey = dataSet.fieldByName(m_design.list.keyField).asLargeInt();
        m_deletingPicture = dataSet.fieldByName(ImagePath).asString();
    };
    events.afterDelete = [this, send = events.afterDelete](DataSet &dataSet) {
        // The name is taken and cleared before the send, so a send that throws leaves no stale
        // name for the next deletion.
        const QString picture = std::exchange(m_deletingPicture, QString());
        if (send)
            send(dataSet);
        // The deletion counts only with no update pending and no row left under the key. A refused
        // send that restores the row finds it again, and the file is kept.
        const bool deleted = !dataSet.updatesPending()
            && dataSet.lookup(m_design.list.keyField, {m_deletingKey}, m_design.list.keyField).isNull();
        if (deleted)
            DeletePicture(pictureFolder(), picture);
    };
}

qint64 TPictureListForm::pictureRowKey() const
{
    DataSet &dataSet = rows();
    if (!dataSet.isActive())
        return 0;
    // Edits not yet in the record are pushed into the fields first, so a key just typed into a new
    // teeth row is the one used.
    if (dataSet.isEditing())
        dataSet.updateRecord();
    const qint64 key = dataSet.fieldByName(m_design.list.keyField).asLargeInt();
    // A key of 0 or below gives 0, and both buttons then do nothing.
    return key > 0 ? key : 0;
}

// A new row was allowed when it was added; a stored row needs the right to edit it.
void TPictureListForm::requireChangeRight() const
{
    // In Insert state no right is checked.
    if (rows().state() != DataSetState::Insert)
        m_rows->requireRight(QStringLiteral("Edit"));
}

bool TPictureListForm::rowStored(qint64 key, const QString &imagePath) const
{
    const DataSet &dataSet = rows();
    const QString &keyField = m_design.list.keyField;
    // True only when nothing is pending, the key is found, and its Image_Path equals imagePath;
    // clearing the name is checked with an empty string.
    return !dataSet.updatesPending() && !dataSet.lookup(keyField, {key}, keyField).isNull()
        && dataSet.lookup(keyField, {key}, ImagePath).toString() == imagePath;
}

void TPictureListForm::btnPhotoClick()
{
    const qint64 key = pictureRowKey();
    if (key == 0)
        return;
    // The right is checked before the dialog opens, so a refused user is never asked to choose a
    // file.
    requireChangeRight();
    const QString filter = PictureFileFilter(BiDiText(QStringLiteral("Pictures"), QStringLiteral("الصور")),
                                             QImageReader::supportedImageFormats());
    const QString chosen = ChoosePictureFile()(this, btnPhoto->text(), filter);
    if (chosen.isEmpty())
        return;
    // The name comes from the key, so key 4 with "front.png" is stored as "4.png" and replaces any
    // earlier "4.png".
    const QString name = PictureFileName(key, chosen);
    // The file is in place before the row names it. If storing throws, the row is not edited.
    StorePicture(pictureFolder(), chosen, name);
    DataSet &dataSet = rows();
    dataSet.edit();
    dataSet.fieldByName(ImagePath).setAsString(name);
    dataSet.post();
    Img->ShowPicture();
}

void TPictureListForm::btnDelPhotoClick()
{
    const qint64 key = pictureRowKey();
    if (key == 0)
        return;
    DataSet &dataSet = rows();
    // The name is read before the field is cleared, so the file can still be found afterwards.
    const QString picture = dataSet.fieldByName(ImagePath).asString();
    if (IsBlank(picture))
        return;
    requireChangeRight();
    // Asks text 1; declining leaves both the row and the file untouched.
    if (!Sure(Fx->GetBiString(DeletePictureMessage)))
        return;
    dataSet.edit();
    dataSet.fieldByName(ImagePath).clear();
    dataSet.post();
    // The file goes only when the rows show the cleared name was taken with nothing pending.
    if (rowStored(key, QString()))
        DeletePicture(pictureFolder(), picture);
    Img->ShowPicture();
}

void OpenPictureList(const PictureListDesign &design)
{
    // Without the "Open" right no screen is made.
    if (HasPermission(design.list.screenKey, QStringLiteral("Open")))
        ShowScreen(new TPictureListForm(design));
}

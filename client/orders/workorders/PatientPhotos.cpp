/*
 * Shows an order's patient photos and loads, deletes and opens them. TPatientPhotosPage builds one
 * row per photo from RowButtons, and each row's buttons call loadPhoto, deletePhoto or openPhoto
 * with the 1-based photo number. m_names holds the names the page last loaded or stored, while
 * deletePhoto and openPhoto look the name up again in the Orders table. PatientPhotoView keeps the
 * unscaled pixmap and rescales it on each resize; TPatientPhotoViewer shows one photo in a modal
 * dialog.
 */
#include "client/orders/workorders/PatientPhotos.h"

#include "client/core/ClientSession.h"
#include "client/core/ListSql.h"
#include "client/core/RemoteData.h"
#include "client/core/ScreenBase.h"
#include "client/core/ScreenParts.h"
#include "client/masterdata/lists/PictureFiles.h"
#include "client/orders/workorders/PatientPhotoRules.h"
#include "foundation/common/SetupData.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/vocabulary/ScreenKeys.h"
#include "platform/core/Errors.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Loading and deleting check this screen's Edit right: the page belongs to the approval work
// order.
const QString ApprovalScreenKey = ScreenKeys::ApprovalWork_Order;

struct ButtonCaption {
    const char *name, *arabic, *english;
};

// The load, delete and open buttons of each photo's row.
struct PhotoRowButtons {
    ButtonCaption load, remove, open;
};

// Row 0 is photo 1. Each name field is the object name its button gets, and it matches the page's
// public member of that name.
const std::array<PhotoRowButtons, PatientPhotoCount> RowButtons{{
    {{"btnPhoto", "صورة المريض", "Photo 1"},
     {"btnDeletePhoto", "حذف الصورة", "Delete Photo"},
     {"btnOpenPic", "فتح الصورة", "Open Photo 1"}},
    {{"btnPhoto2", "صورة 2", "Photo 2"},
     {"btndelPhoto2", "حذف صورة 2", "Delete photo2"},
     {"btnOpenPic2", "فتح الصورة", "Open Photo 2"}},
    {{"btnPhoto3", "صورة 3", "Photo 3"},
     {"btnDelPhoto3", "حذف صورة 3", "Delete photo3"},
     {"btnOpenPic3", "فتح الصورة", "Open Photo 3"}},
}};

QString CaptionText(const ButtonCaption &caption)
{
    return BiDiText(QString::fromUtf8(caption.arabic), QString::fromUtf8(caption.english));
}

const QList<QByteArray> &PhotoFormats()
{
    // Built once, on the first call, and shared by every page afterwards.
    static const QList<QByteArray> formats = PatientPhotoFormats(QImageReader::supportedImageFormats());
    return formats;
}

QPixmap ReadPhoto(const QString &file)
{
    if (file.isEmpty())
        return {};
    QImageReader reader(file);
    // A file that cannot be read gives a null image and so a null pixmap, which callers test with
    // isNull().
    return QPixmap::fromImage(reader.read());
}

Tx11SpeedButton *PhotoButton(QWidget *parent, const ButtonCaption &caption)
{
    Tx11SpeedButton *button = SpeedButton(parent, QString::fromLatin1(caption.name), QString::fromUtf8(caption.arabic),
                                          QString::fromUtf8(caption.english));
    button->setHint_a(QStringLiteral("فتح ملف صورة"));
    button->setHint_e(QStringLiteral("Open image file"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

PictureFileChooser &ChoosePatientPhotoFile()
{
    // The chooser is static, so a replacement put in place stays for every later call.
    static PictureFileChooser chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, QDir::homePath(), filter);
    };
    return chooser;
}

PatientPhotoView::PatientPhotoView(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(240, 150);
    // The Ignored policy lets the layout shrink the label below the pixmap's size; showScaled then
    // fits the picture to whatever room it gets.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void PatientPhotoView::setPhoto(const QPixmap &photo)
{
    // The unscaled pixmap is kept so that each resize scales from the original, not from an
    // already shrunk copy.
    m_photo = photo;
    showScaled();
}

void PatientPhotoView::clearPhoto()
{
    setPhoto({});
}

void PatientPhotoView::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showScaled();
}

void PatientPhotoView::showScaled()
{
    // A null pixmap clears the label, which is how clearPhoto shows nothing.
    if (m_photo.isNull())
        clear();
    else
        setPixmap(m_photo.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

TPatientPhotoViewer::TPatientPhotoViewer(const QPixmap &photo, const QString &title, QWidget *parent)
    : QDialog(parent), m_photo(photo)
{
    setObjectName(QStringLiteral("PatientPhotoViewer"));
    setWindowTitle(title);
    const QScreen *shown = screen();
    // The room is 90% of the screen's free area, or of 1024x768 when the dialog has no screen. A
    // 1920x1040 area gives 1728x936.
    const QSize room = (shown ? shown->availableGeometry().size() : QSize(1024, 768)) * 0.9;
    auto *picture = new QLabel(this);
    picture->setAlignment(Qt::AlignCenter);
    // A picture that fits is shown at its own size; only larger ones are scaled down, never up.
    picture->setPixmap(photo.width() <= room.width() && photo.height() <= room.height()
                           ? photo
                           : photo.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
}

TPatientPhotosPage::TPatientPhotosPage(int orderId, QWidget *parent) : QWidget(parent), m_orderId(orderId)
{
    setObjectName(QStringLiteral("PatientPhotos"));
    // Filled row by row in the loop, then copied to the separately named member pointers at the
    // end.
    std::array<Tx11SpeedButton *, PatientPhotoCount> loads{}, removes{}, opens{};
    std::array<PatientPhotoView *, PatientPhotoCount> views{};
    auto *grid = new QGridLayout(this);
    for (int row = 0; row < PatientPhotoCount; ++row) {
        const PhotoRowButtons &captions = RowButtons.at(row);
        loads.at(row) = PhotoButton(this, captions.load);
        removes.at(row) = PhotoButton(this, captions.remove);
        opens.at(row) = PhotoButton(this, captions.open);
        views.at(row) = new PatientPhotoView(this);
        auto *buttons = new QVBoxLayout;
        for (Tx11SpeedButton *button : {loads.at(row), removes.at(row), opens.at(row)})
            buttons->addWidget(button);
        buttons->addStretch();
        grid->addLayout(buttons, row, 0);
        grid->addWidget(views.at(row), row, 1);
        grid->setRowStretch(row, 1);

        // The photo number is 1-based and captured by value, so each row's slots act on their own
        // photo.
        const int photo = row + 1;
        ConnectGuarded(loads.at(row), &QAbstractButton::clicked, this, [this, photo] { loadPhoto(photo); });
        ConnectGuarded(removes.at(row), &QAbstractButton::clicked, this, [this, photo] { deletePhoto(photo); });
        ConnectGuarded(opens.at(row), &QAbstractButton::clicked, this, [this, photo] { openPhoto(photo); });
    }
    grid->setColumnStretch(1, 1);
    // Index 0 goes to the first named member of each group, so views[2] becomes Img2.
    std::tie(btnPhoto, btnPhoto2, btnPhoto3) = std::tuple(loads[0], loads[1], loads[2]);
    std::tie(btnDeletePhoto, btndelPhoto2, btnDelPhoto3) = std::tuple(removes[0], removes[1], removes[2]);
    std::tie(btnOpenPic, btnOpenPic2, btnOpenPic3) = std::tuple(opens[0], opens[1], opens[2]);
    std::tie(Img, Img1, Img2) = std::tuple(views[0], views[1], views[2]);
}

void TPatientPhotosPage::LoadPhotos()
{
    for (int photo = 1; photo <= PatientPhotoCount; ++photo) {
        const QString name = storedName(photo);
        // A blank name or the lookup's "0" is kept as an empty name, so photoName is empty for a
        // column never set.
        m_names.at(photo - 1) = HasStoredPatientPhoto(name) ? name : QString();
        showPhoto(photo);
    }
}

void TPatientPhotosPage::loadPhoto(int photo)
{
    // The right is checked first, so a user without it gets no dialog at all.
    RequireScreenRight(ApprovalScreenKey, QStringLiteral("Edit"));
    const QString path = photosPath();
    // Without a photos folder the error is raised before the file dialog opens, because there
    // would be nowhere to copy to.
    if (path.trimmed().isEmpty())
        throw AppError(QStringLiteral("Choose the photos folder in the general settings first."),
                       QStringLiteral("اختر مجلد الصور في الإعدادات العامة أولاً."));
    const QString filter =
        PictureFileFilter(BiDiText(QStringLiteral("الصور"), QStringLiteral("Pictures")), PhotoFormats());
    const QString chosen = ChoosePatientPhotoFile()(this, CaptionText(RowButtons.at(photo - 1).load), filter);
    if (chosen.isEmpty())
        return;
    const QString name = PatientPhotoName(m_orderId, chosen, PhotoFormats());
    // Both the extension and the content are checked, so a file named ".jpg" that Qt cannot decode
    // is refused too.
    if (name.isEmpty() || ReadPhoto(chosen).isNull()) {
        const QString shown = QDir::toNativeSeparators(chosen);
        throw AppError(QStringLiteral("The file %1 is no picture that can be read.").arg(shown),
                       QStringLiteral("الملف %1 ليس صورة يمكن قراءتها.").arg(shown));
    }
    // The file is copied before the name is saved. If RemoteSavePatientPhoto returns false,
    // m_names and the view keep the previous photo.
    StorePicture(PatientPhotoFolder(path, photo), chosen, name);
    if (!RemoteSavePatientPhoto(CurrentSession().data(), m_orderId, photo, name))
        return;
    m_names.at(photo - 1) = name;
    showPhoto(photo);
}

void TPatientPhotosPage::deletePhoto(int photo)
{
    RequireScreenRight(ApprovalScreenKey, QStringLiteral("Edit"));
    // The name is looked up again rather than taken from m_names, so a column emptied elsewhere
    // asks nothing.
    if (!HasStoredPatientPhoto(storedName(photo)))
        return;
    if (!Sure(BiDiText(QStringLiteral("سيتم حذف صورة المريض."), QStringLiteral("Patient photo will be deleted."))))
        return;
    // Only the column is emptied; the file stays in the photo's folder.
    if (!RemoteSavePatientPhoto(CurrentSession().data(), m_orderId, photo, QString()))
        return;
    m_names.at(photo - 1).clear();
    view(photo)->clearPhoto();
}

void TPatientPhotosPage::openPhoto(int photo)
{
    const QString name = storedName(photo);
    if (!HasStoredPatientPhoto(name))
        return;
    // An empty path from PatientPhotoFile and an unreadable file both end in a null pixmap and the
    // same error.
    const QPixmap picture = ReadPhoto(PatientPhotoFile(photosPath(), photo, m_orderId, name, PhotoFormats()));
    if (picture.isNull())
        throw AppError(QStringLiteral("The photo %1 cannot be shown.").arg(name),
                       QStringLiteral("لا يمكن عرض الصورة %1").arg(name));
    // The dialog lives on the stack, and exec() blocks until it is closed.
    TPatientPhotoViewer viewer(picture, CaptionText(RowButtons.at(photo - 1).load), this);
    viewer.exec();
}

void TPatientPhotosPage::showPhoto(int photo)
{
    const QString &name = m_names.at(photo - 1);
    // The name comes from m_names, not the database, so LoadPhotos or loadPhoto must have set it
    // first.
    view(photo)->setPhoto(ReadPhoto(PatientPhotoFile(photosPath(), photo, m_orderId, name, PhotoFormats())));
}

QString TPatientPhotosPage::storedName(int photo) const
{
    return RemoteDLookup(CurrentSession().data(), QStringLiteral("Orders"), PatientPhotoColumn(photo),
                         KeyCriteria(QStringLiteral("Order_id"), m_orderId))
        .toString();
}

QString TPatientPhotosPage::photosPath() const
{
    return SetupData()->PhotosPath;
}

PatientPhotoView *TPatientPhotosPage::view(int photo) const
{
    // photo must be 1 to PatientPhotoCount; at() throws std::out_of_range otherwise.
    return std::array{Img, Img1, Img2}.at(photo - 1);
}

#pragma once

#include "client/masterdata/lists/PictureFiles.h"
#include "foundation/vocabulary/PatientPhotos.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <array>

class Tx11SpeedButton;

// Asks for the photo file to load: the platform's file dialog, starting in the home folder; a
// test puts its own in place.
PictureFileChooser &ChoosePatientPhotoFile();

// A photo shown whole, centred and scaled in proportion to the label's size.
class PatientPhotoView : public QLabel
{
public:
    explicit PatientPhotoView(QWidget *parent);

    void setPhoto(const QPixmap &photo);
    void clearPhoto();
    const QPixmap &photo() const { return m_photo; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showScaled();

    QPixmap m_photo;
};

// The viewer of one photo: scaled to fit the screen, closed with Esc.
class TPatientPhotoViewer : public QDialog
{
public:
    TPatientPhotoViewer(const QPixmap &photo, const QString &title, QWidget *parent);

    const QPixmap &photo() const { return m_photo; }

private:
    QPixmap m_photo;
};

// The patient photos of an order, the page of the approval work order: one row per photo with
// its load, delete and open buttons and its picture. Load copies the chosen picture into the
// photo's folder as "<order id>.<extension>" and stores that name; delete empties the stored
// name and the picture but keeps the file; open shows the photo in our own viewer. Loading and
// deleting need the approval work order's "Edit" right.
class TPatientPhotosPage : public QWidget
{
public:
    TPatientPhotosPage(int orderId, QWidget *parent);

    // Reads the order's stored names and shows their photos; a missing or unreadable file
    // leaves its picture empty.
    void LoadPhotos();

    int orderId() const { return m_orderId; }
    // The name photo n (1 to PatientPhotoCount) has as the page last loaded or stored it.
    const QString &photoName(int photo) const { return m_names.at(photo - 1); }

    Tx11SpeedButton *btnPhoto, *btnPhoto2, *btnPhoto3;
    Tx11SpeedButton *btnDeletePhoto, *btndelPhoto2, *btnDelPhoto3;
    Tx11SpeedButton *btnOpenPic, *btnOpenPic2, *btnOpenPic3;
    PatientPhotoView *Img, *Img1, *Img2;

private:
    void loadPhoto(int photo);
    void deletePhoto(int photo);
    void openPhoto(int photo);
    void showPhoto(int photo);
    QString storedName(int photo) const;
    QString photosPath() const;
    PatientPhotoView *view(int photo) const;

    int m_orderId;
    std::array<QString, PatientPhotoCount> m_names;
};

#pragma once

#include "client/core/ScreenBase.h"
#include "client/masterdata/lists/ListParts.h"
#include "client/masterdata/lists/PictureFiles.h"
#include "client/masterdata/lists/PictureListDesigns.h"
#include "platform/dataset/DataLink.h"
#include "platform/dataset/DataSource.h"

#include <QLabel>

#include <memory>

class ListRows;
class Tx11SpeedButton;
class Tx11dbEdit;

// Asks the user for the picture file that Browse copies into the list. The platform's file
// dialog; a test puts its own in place.
PictureFileChooser &ChoosePictureFile();

// The picture of the current row, stretched to the box: the file that the row's Image_Path
// names in the list's folder. A blank or unsafe name, a missing file or one that is no picture
// shows nothing.
class PictureView : public QLabel
{
public:
    PictureView(QWidget *parent, DataSource *source, QString folder);

    // Reads the file again (Browse may replace it under the same name).
    void ShowPicture();
    // The file shown now; empty when nothing is.
    const QString &shownFile() const { return m_shownFile; }

private:
    FieldDataLink m_link;
    QString m_folder;
    QString m_shownFile;
};

// A reference list whose rows each carry a picture: the read-only list on the left; on the
// right the bar, the key, the names where the list has them, the picture, and Browse and
// Del Photo. Browse copies a chosen file into the list's folder as key + extension and stores
// that name in the row; Del Photo clears the row's picture and then deletes its file; the file
// of a deleted row goes once the server has accepted the deletion.
class TPictureListForm : public TScreenForm
{
    Q_OBJECT

public:
    explicit TPictureListForm(PictureListDesign design, QWidget *parent = nullptr);
    ~TPictureListForm() override;

    const PictureListDesign &design() const { return m_design; }
    DataSet &rows() const;
    // The rows are read again unless the user is editing one.
    void ReloadAfterLogin() override;
    // The list's folder below the client program's folder.
    QString pictureFolder() const;

    Tx60DBGrid *G1;
    ListButtons Buttons;
    Tx11dbEdit *xKey;
    Tx11dbEdit *xName_a = nullptr;
    Tx11dbEdit *xName_e = nullptr;
    PictureView *Img;
    Tx11SpeedButton *btnPhoto;
    Tx11SpeedButton *btnDelPhoto;

protected:
    void FormBeforeOpen() override;

private:
    void declareFields();
    QWidget *buildPanel();
    void bindDeletion();
    void btnPhotoClick();
    void btnDelPhotoClick();
    // The current row's key when Browse or Del Photo may change it; 0 when there is none.
    qint64 pictureRowKey() const;
    void requireChangeRight() const;
    // The row that holds the key was sent and holds the picture's name.
    bool rowStored(qint64 key, const QString &imagePath) const;

    PictureListDesign m_design;
    std::unique_ptr<ListRows> m_rows;
    QString m_deletingPicture;
    qint64 m_deletingKey = 0;
};

// The opener of a picture list: when the user may open the design's screen, a new window of the
// list is shown in the main window; otherwise nothing happens.
void OpenPictureList(const PictureListDesign &design);

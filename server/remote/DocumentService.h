#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class Tx11AdoConnection;
class Tx11ProviderList;

// The document store (DocumentStore.cpp). Stored files carry names of 32 hexadecimal digits in
// the storage folder (Settings row 2); no other name reaches the file system. A failure or
// refusal throws, after its log line.
class DocumentService
{
public:
    using Progress = std::function<void(int)>;

    // An entry of the session's download list.
    struct TFileList {
        bool FileN = false;
        int User_Id = -1;
        int Doc_Id = 0;
    };

    // The providers are the session's: a deletion reads their open datasets again.
    DocumentService(Tx11AdoConnection &connection, Tx11ProviderList &providers)
        : m_connection(connection), m_providers(providers)
    {
    }

    // The stored name of the uploaded bytes. Uploads are bounded per file and per user's
    // uploads that no row names yet (DocumentClaims.h); their room on the disk is taken before
    // they are written, and never out of the database disk's reserve (refusals in English and
    // Arabic, no file left).
    QString DocCheckIn(const QByteArray &pFileData, const Progress &pCallBack);
    // (L): the same, only with the pass phrase of the server's ini.
    QString DocCheckIn_2(const QString &pTableName, const QByteArray &pFileData, const Progress &pCallBack);
    // (UL, UL, UL, P): as DocCopyOutForPreview_2 when a row of the table (a table's name,
    // nothing else) that matches the criteria names the document in the field.
    std::optional<QByteArray> DocCopyOutForPreview(int pUser_ID, const QString &pTableName, const QString &pFieldName,
                                                   const QString &FCRI, const QString &CheckPath, int &FIndex);
    // (P): the stored file's bytes and its entry in the download list; none for an empty,
    // foreign or missing name.
    std::optional<QByteArray> DocCopyOutForPreview_2(int pUser_ID, const QString &CheckPath, int &FIndex);
    // (UL, UL, UL, UL): deletes the matching rows of the table (a table's name, nothing else),
    // then the stored files that they name in the field and no remaining row of any table names,
    // and reads the provider's open datasets again. Throws, deleting no file, when the rows stay
    // or lack the field.
    void DocDelete(const QString &pTableName, const QString &pFieldName, const QString &FCRI, const QString &ProvName);
    // Clears an entry of the download list; throws for an index outside it.
    void FreeFileList(int Index);

    const std::vector<TFileList> &fileList() const { return m_files; }

private:
    QString storeDocument(const QByteArray &data, const Progress &progress);
    std::optional<QByteArray> openStoredDocument(int userId, const QString &name, int &index);

    Tx11AdoConnection &m_connection;
    Tx11ProviderList &m_providers;
    std::vector<TFileList> m_files;
};

// The largest upload the document store accepts.
inline constexpr qint64 MaxDocumentBytes = 64 * 1024 * 1024;

// Removes the stored documents that no row has named for a day.
void SweepStoredDocuments(Tx11AdoConnection &connection);

// 32 upper-case hexadecimal digits: a new GUID's bytes in the order the GUID record keeps them.
QString NewDocumentFileName();
// Whether the text is a stored document name (32 characters 0-9/A-F).
bool IsDocumentFileName(const QString &name);
// Whether the store holds a document of that name.
bool IsStoredDocument(Tx11AdoConnection &connection, const QString &name);
// Writes the stream to a new file in blocks of 16384 bytes, reporting each block's count after
// the first and a final 0. False after a failure, which is logged; the partial file is removed.
// takeRoom, when given, runs on the opened file before the first block and may refuse the
// copy by throwing, which removes the file and passes the refusal on.
bool CopyStreamToFile(QIODevice &Stream, const QString &FileName, const std::function<void(int)> &Callback,
                      const std::function<void(int)> &takeRoom = {});

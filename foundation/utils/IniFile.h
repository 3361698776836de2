#pragma once

#include <QString>
#include <QVariant>

// An ini file of sections and "key=value" lines: section and key names
// compare without letter case, values are plain text in the ANSI code page, and the file is
// read anew on every call so that a value written by another instance is seen at once.
// Malformed lines are ignored on reading and kept as they are on writing.
class IniFile
{
public:
    explicit IniFile(QString path);

    // The value's text, or the default turned into text when file, section or key is missing.
    QString read(const QString &section, const QString &key, const QVariant &defaultValue = {}) const;

    // Writes the value, creating the file, section or key as needed. The file is replaced
    // atomically under a lock, so concurrent writers never leave a torn file.
    // Throws AppError when the file cannot be written.
    void write(const QString &section, const QString &key, const QVariant &value) const;

private:
    QString m_path;
};

// The text a variant takes in an ini file: integers in decimal, Booleans "True"/"False".
QString IniText(const QVariant &value);

// On the program's own ini file (IniFileName()). The read value is a text variant.
QVariant ReadIniValue(const QString &section, const QString &key, const QVariant &defaultValue);
void WriteIniValue(const QString &section, const QString &key, const QVariant &value);

#pragma once

#include "client/masterdata/lists/PictureListForm.h"

#include <QString>

// Answers a picture file dialog in a test while it lives: the dialog gives `file`, and the
// stand-in notes the filter it offered and how often it was asked. The dialog it replaced is
// put back at the end.
class PictureChooserStandIn
{
public:
    explicit PictureChooserStandIn(PictureFileChooser &chooser) : m_chooser(chooser), m_saved(chooser)
    {
        chooser = [this](QWidget *, const QString &, const QString &filter) {
            offeredFilter = filter;
            ++dialogs;
            return file;
        };
    }
    ~PictureChooserStandIn() { m_chooser = m_saved; }

    PictureChooserStandIn(const PictureChooserStandIn &) = delete;
    PictureChooserStandIn &operator=(const PictureChooserStandIn &) = delete;

    QString file;
    QString offeredFilter;
    int dialogs = 0;

private:
    PictureFileChooser &m_chooser;
    PictureFileChooser m_saved;
};

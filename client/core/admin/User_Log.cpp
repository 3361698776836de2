/*
 * A modal viewer of one user's log: it shows the entries between two dates in a grid, and can
 * print them or clear a range of them. The bounds are kept as integer dates in DateFrom and
 * DateTo; the pickers set them, Backspace in a date box sets one to 0, and each search reopens the
 * dataset from the server with both bounds. Opening sets both bounds to today and searches at
 * once. Clearing asks the user for its own range, asks the server to delete it, then searches
 * again with the filter's bounds. Printing loads a report template and hands it the same dataset
 * the grid shows.
 */
#include "client/core/admin/User_Log.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/ScreenParts.h"
#include "client/core/admin/AccountRules.h"
#include "client/core/admin/AdminForms.h"
#include "client/core/admin/AskForRange.h"
#include "foundation/common/ReportLoading.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/common/SharedRoutines.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/dataaware/Tx11dbText.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx11dbGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "foundation/utils/VirtualKeys.h"
#include "platform/core/Errors.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The server provider that each search opens the log through.
const QString Provider = QStringLiteral("GeneralSearch");

} // namespace

// English layouts load the template prefixed "e" (ReportsFolder + "eUserLog" + the extension),
// others "UserLog"; false when it does not load or does not prepare, and a failed prepare is also
// logged and shown.
bool PrepareUserLogReport(Report &report, DataSet &log)
{
    const bool english = QApplication::layoutDirection() == Qt::LeftToRight;
    const QString fileName = ReportsFolder() + (english ? QStringLiteral("e") : QString()) + QStringLiteral("UserLog")
        + QLatin1String(Report::TemplateExtension);
    if (!LoadReportFile(report, fileName, fileName))
        return false;
    try {
        report.setDataSet(QStringLiteral("db"), &log);
        report.prepare();
        return true;
    } catch (const std::exception &error) {
        const QString reason = ExceptionText(error);
        WriteLogLine(QStringLiteral("The user log report %1 failed: %2").arg(fileName, reason));
        ShowError(reason);
        return false;
    }
}

TUserLog::TUserLog(int userId, QWidget *parent)
    : TModalScreen({QStringLiteral("UserLog"), QStringLiteral("سجل مستخدم"), QStringLiteral("User Log"),
                    FoAutoCenter | FoSavePosition | FoSaveSize},
                   parent),
      DateFrom(0),
      DateTo(0),
      m_userId(userId),
      m_db(std::make_unique<DataSet>()),
      m_ds(std::make_unique<DataSource>(m_db.get()))
{
    auto *filters = new QHBoxLayout;
    filters->addWidget(ControlCaption(this, QStringLiteral("اسم المستخدم : "), QStringLiteral("User Name :")));
    auto *userName = new Tx11dbText(this);
    userName->setObjectName(QStringLiteral("xUser_name"));
    userName->setDataSource(m_ds.get());
    userName->setDataField_a(QStringLiteral("User_name"));
    userName->setDataField_e(QStringLiteral("User_name"));
    filters->addWidget(userName, 1);
    // Fills the caller's box and button pointers through the references and installs the filter
    // that handles Backspace in the box.
    const auto dateFilter = [&](const QString &arabic, const QString &english, QLineEdit *&box, const QString &boxName,
                                Tx11SpeedButton *&button, const QString &buttonName) {
        filters->addWidget(ControlCaption(this, arabic, english));
        box = DateBox(this, boxName);
        box->installEventFilter(this);
        button = SpeedButton(this, buttonName, QStringLiteral("..."), QStringLiteral("..."));
        filters->addWidget(box);
        filters->addWidget(button);
    };
    dateFilter(QStringLiteral("من :"), QStringLiteral("From"), xDateFrom, QStringLiteral("xDateFrom"), btnDateFrom,
               QStringLiteral("btnDateFrom"));
    dateFilter(QStringLiteral("إلى"), QStringLiteral("To"), xDateTo, QStringLiteral("xDateTo"), BtnDateTo, QStringLiteral("BtnDateTo"));
    btnSearch = SpeedButton(this, QStringLiteral("btnSearch"), QStringLiteral("بحث"), QStringLiteral("Search"));
    btnSearch->setHint_a(QStringLiteral("بحث فى فترة زمنية محددة"));
    btnSearch->setHint_e(QStringLiteral("Search in specific period "));
    filters->addWidget(btnSearch);
    Column()->addLayout(filters);

    G = new Tx11dbGrid(this);
    G->setObjectName(QStringLiteral("G"));
    AddGridColumns(G, {{QStringLiteral("User_id"), QStringLiteral("User_id"), QStringLiteral("#"), QStringLiteral("#"), 40},
                       {QStringLiteral("Log_date"), QStringLiteral("Log_date"), QStringLiteral("التاريخ"), QStringLiteral("Date"), 82},
                       {QStringLiteral("Log_time"), QStringLiteral("Log_time"), QStringLiteral("الوقت"), QStringLiteral("Time"), 104},
                       {QStringLiteral("OP_Remarks"), QStringLiteral("OP_Remarks"), QStringLiteral("ملحوظة"), QStringLiteral("Remark"), 208}});
    // The id column is kept but hidden.
    G->Columns()[0]->setVisible(false);
    G->setReadOnly(true);
    G->setOptions(G->options() | dgRowSelect);
    G->setRowBiColor(true);
    G->setDataSource(m_ds.get());
    G->loaded();
    // The remark takes the width the other columns leave: the login texts are long.
    G->horizontalHeader()->setStretchLastSection(true);
    Column()->addWidget(G, 1);

    auto *bar = new QHBoxLayout;
    btnOk = SpeedButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"), 13);
    btnClearLog = SpeedButton(this, QStringLiteral("btnClearLog"), QStringLiteral("حذف سجل مستخدم"), QStringLiteral("Clear Log"));
    btnPRint = SpeedButton(this, QStringLiteral("btnPRint"), QStringLiteral("طباعة"), QStringLiteral("Print"));
    bar->addWidget(btnPRint);
    bar->addStretch();
    bar->addWidget(btnClearLog);
    bar->addWidget(btnOk);
    Column()->addLayout(bar);

    ConnectGuarded(btnDateFrom, &QToolButton::clicked, this, [this] { pickDate(DateFrom, xDateFrom); });
    ConnectGuarded(BtnDateTo, &QToolButton::clicked, this, [this] { pickDate(DateTo, xDateTo); });
    ConnectGuarded(btnSearch, &QToolButton::clicked, this, &TUserLog::btnSearchClick);
    ConnectGuarded(btnClearLog, &QToolButton::clicked, this, &TUserLog::btnClearLogClick);
    ConnectGuarded(btnPRint, &QToolButton::clicked, this, &TUserLog::btnPRintClick);
    // The dataset is closed before the dialog ends with OK.
    ConnectGuarded(btnOk, &QToolButton::clicked, this, [this] {
        m_db->close();
        accept();
    });
    // Only Escape with no modifier closes the dialog; setting key to 0 stops it going further.
    Fx->setOnKeyDown([this](int &key, Qt::KeyboardModifiers shift) {
        if (key != VirtualKey::Escape || shift != Qt::NoModifier)
            return;
        key = 0;
        reject();
    });
    // The size it opens at until one is saved: the filter bar and the grid's columns in full.
    resize(640, 420);
}

TUserLog::~TUserLog() = default;

void TUserLog::FormBeforeOpen()
{
    // Both bounds start at today, so the first search shows today's entries only.
    DateFrom = TodayIntDate();
    DateTo = DateFrom;
    xDateFrom->setText(DateBoxText(DateFrom));
    xDateTo->setText(DateBoxText(DateTo));
    btnSearchClick();
}

void TUserLog::btnSearchClick()
{
    // Closed first; when the reopen fails the grid is left empty.
    m_db->close();
    OpenRemoteDataSet(CurrentSession().data(), m_db, Provider, UserLogSql(m_userId, DateFrom, DateTo));
    if (!m_db->isActive())
        return;
    // The grid and the printed report show the stored integers as a date and a time.
    ShowAsDate(m_db->fieldByName(QStringLiteral("Log_date")));
    m_db->fieldByName(QStringLiteral("Log_time")).events.onGetText = [](const Field &time, QString &text, bool) {
        text = SecondsTimeToText(time.asInteger());
    };
    // Repaints the grid so its cells show the new display texts.
    G->viewport()->update();
}

// The pick starts at today; a cancelled one leaves the bound and its box as they were.
void TUserLog::pickDate(int &date, QLineEdit *box)
{
    int picked = TodayIntDate();
    if (!PickDate(picked, false))
        return;
    date = picked;
    box->setText(DateBoxText(picked));
}

bool TUserLog::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace empties the whole date box and sets its bound to 0; returning true keeps the box
    // from deleting one character.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        if (watched == xDateFrom || watched == xDateTo) {
            auto *box = static_cast<QLineEdit *>(watched);
            box->clear();
            (box == xDateFrom ? DateFrom : DateTo) = 0;
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TUserLog::btnClearLogClick()
{
    // Checked before the range is asked for, so without the Delete right nothing is asked or sent.
    RequireScreenRight(QStringLiteral("User_Log"), QStringLiteral("Delete"));
    int from = 0;
    int to = 0;
    if (!AskDateRange(from, to))
        return;
    TUserSecurityClient &security = CurrentSession().userSecurity();
    // On failure the grid keeps showing the entries as they were; on success the search runs again
    // with the filter's own bounds, not the cleared range.
    if (!security.CLearUserLog(m_userId, from, to)) {
        ShowError(BiDiText(QStringLiteral("The user log was not cleared"), QStringLiteral("لم يتم حذف سجل المستخدم")));
        return;
    }
    btnSearchClick();
}

void TUserLog::btnPRintClick()
{
    // Controls stay detached while the report walks the rows, and are attached again before the
    // preview opens.
    m_db->disableControls();
    Report report;
    const bool prepared = PrepareUserLogReport(report, *m_db);
    m_db->enableControls();
    if (prepared)
        ShowReportPreview(report, this);
}

void OpenUserLog(int userId)
{
    // Without the right the call returns silently; the dialog's result is not used.
    if (!HasPermission(QStringLiteral("User_Log"), QStringLiteral("Open")))
        return;
    TUserLog screen(userId, QApplication::activeWindow());
    ShowModalDialog(screen);
}

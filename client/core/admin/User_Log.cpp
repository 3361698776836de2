#include "client/core/admin/User_Log.h"

#include "client/core/ClientDates.h"
#include "client/core/ClientSession.h"
#include "client/core/admin/AdminForms.h"
#include "client/core/admin/AskForRange.h"
#include "foundation/common/ReportLoading.h"
#include "foundation/common/ScreenPermissions.h"
#include "foundation/controls/DialogParts.h"
#include "foundation/controls/Tx11Buttons.h"
#include "foundation/controls/Tx11Form.h"
#include "foundation/controls/Tx11Label.h"
#include "foundation/dataaware/Tx11dbText.h"
#include "foundation/grids/DBGridColumns.h"
#include "foundation/grids/Tx11dbGrid.h"
#include "foundation/uiutils/Guard.h"
#include "foundation/uiutils/MessageBoxes.h"
#include "foundation/utils/Log.h"
#include "foundation/utils/ProgramPaths.h"
#include "foundation/utils/TextUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString Provider = QStringLiteral("GeneralSearch");

Tx11SpeedButton *toolButton(QWidget *form, const QString &name, const QString &arabic, const QString &english)
{
    auto *button = new Tx11SpeedButton(form);
    button->setObjectName(name);
    button->setCaption_a(arabic);
    button->setCaption_e(english);
    return button;
}

Tx11Label *caption(QWidget *form, const QString &arabic, const QString &english)
{
    auto *label = new Tx11Label(form);
    label->setCaption_a(arabic);
    label->setCaption_e(english);
    return label;
}

} // namespace

QString UserLogSql(int userId, int dateFrom, int dateTo)
{
    QString filter = QStringLiteral("([secLog].[User_id] =") + QString::number(userId) + u')';
    if (dateFrom != 0)
        filter += QStringLiteral("and ([secLog].[Log_Date] >=") + QString::number(dateFrom) + u')';
    if (dateTo != 0)
        filter += QStringLiteral("and ([secLog].[Log_Date] <=") + QString::number(dateTo) + u')';
    return QStringLiteral("Select [secLog].[Log_date] , [secLog].[Log_time] , [secLog].[User_id] ,  [secLog].[OP_Remarks] , "
                          "[secLog].[Sec_ID]  ,[secUsers].[User_name]  From [secLog] inner join secUsers on  "
                          "( SecLog.User_Id=secUsers.User_ID)")
        + QStringLiteral(" Where ") + filter;
}

bool PrepareUserLogReport(Report &report, DataSet &log)
{
    const bool english = QApplication::layoutDirection() == Qt::LeftToRight;
    const QString fileName = ReportsFolder() + (english ? QStringLiteral("e") : QString()) + QStringLiteral("UserLog")
        + QLatin1String(Report::TemplateExtension);
    try {
        if (!report.loadFromFile(fileName))
            throw AppError(report.lastError());
        report.setDataSet(QStringLiteral("db"), &log);
        report.prepare();
        return true;
    } catch (const std::exception &error) {
        WriteLogLine(QStringLiteral("The user log report %1 failed: %2").arg(fileName, QString::fromUtf8(error.what())));
        return false;
    }
}

TUserLog::TUserLog(int userId, QWidget *parent)
    : TModalForm(parent),
      DateFrom(0),
      DateTo(0),
      m_userId(userId),
      m_db(std::make_unique<DataSet>()),
      m_ds(std::make_unique<DataSource>(m_db.get()))
{
    setObjectName(QStringLiteral("UserLog"));
    setWindowFlag(Qt::FramelessWindowHint);
    Fx = new Tx11Form(this);
    Fx->setObjectName(QStringLiteral("Fx"));
    Fx->setOptions(FoAutoCenter | FoSavePosition | FoSaveSize);
    Fx->setCaption_a(QStringLiteral("سجل مستخدم"));
    Fx->setCaption_e(QStringLiteral("User Log"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GradientCaptionPanel(this, QStringLiteral("سجل مستخدم"), QStringLiteral("User Log")));

    auto *filters = new QHBoxLayout;
    filters->addWidget(caption(this, QStringLiteral("اسم المستخدم : "), QStringLiteral("User Name :")));
    auto *userName = new Tx11dbText(this);
    userName->setObjectName(QStringLiteral("xUser_name"));
    userName->setDataSource(m_ds.get());
    userName->setDataField_a(QStringLiteral("User_name"));
    userName->setDataField_e(QStringLiteral("User_name"));
    filters->addWidget(userName, 1);
    const auto dateBox = [this](const QString &name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setReadOnly(true);
        box->installEventFilter(this);
        return box;
    };
    filters->addWidget(caption(this, QStringLiteral("من :"), QStringLiteral("From")));
    xDateFrom = dateBox(QStringLiteral("xDateFrom"));
    btnDateFrom = toolButton(this, QStringLiteral("btnDateFrom"), QStringLiteral("..."), QStringLiteral("..."));
    filters->addWidget(xDateFrom);
    filters->addWidget(btnDateFrom);
    filters->addWidget(caption(this, QStringLiteral("إلى"), QStringLiteral("To")));
    xDateTo = dateBox(QStringLiteral("xDateTo"));
    BtnDateTo = toolButton(this, QStringLiteral("BtnDateTo"), QStringLiteral("..."), QStringLiteral("..."));
    filters->addWidget(xDateTo);
    filters->addWidget(BtnDateTo);
    btnSearch = toolButton(this, QStringLiteral("btnSearch"), QStringLiteral("بحث"), QStringLiteral("Search"));
    btnSearch->setHint_a(QStringLiteral("بحث فى فترة زمنية محددة"));
    btnSearch->setHint_e(QStringLiteral("Search in specific period "));
    filters->addWidget(btnSearch);
    layout->addLayout(filters);

    G = new Tx11dbGrid(this);
    G->setObjectName(QStringLiteral("G"));
    AddGridColumns(G, {{QStringLiteral("User_id"), QStringLiteral("User_id"), QStringLiteral("#"), QStringLiteral("#"), 40},
                       {QStringLiteral("Log_date"), QStringLiteral("Log_date"), QStringLiteral("التاريخ"), QStringLiteral("Date"), 82},
                       {QStringLiteral("Log_time"), QStringLiteral("Log_time"), QStringLiteral("الوقت"), QStringLiteral("Time"), 104},
                       {QStringLiteral("OP_Remarks"), QStringLiteral("OP_Remarks"), QStringLiteral("ملحوظة"), QStringLiteral("Remark"), 208}});
    G->Columns()[0]->setVisible(false);
    G->setReadOnly(true);
    G->setOptions(G->options() | dgRowSelect);
    G->setRowBiColor(true);
    G->setDataSource(m_ds.get());
    G->loaded();
    layout->addWidget(G, 1);

    auto *bar = new QHBoxLayout;
    btnOk = toolButton(this, QStringLiteral("btnOk"), QStringLiteral("موافق"), QStringLiteral("Ok"));
    btnOk->setHotKey(13);
    btnClearLog = toolButton(this, QStringLiteral("btnClearLog"), QStringLiteral("حذف سجل مستخدم"), QStringLiteral("Clear Log"));
    btnPRint = toolButton(this, QStringLiteral("btnPRint"), QStringLiteral("طباعة"), QStringLiteral("Print"));
    bar->addWidget(btnPRint);
    bar->addStretch();
    bar->addWidget(btnClearLog);
    bar->addWidget(btnOk);
    layout->addLayout(bar);

    ConnectGuarded(btnDateFrom, &QToolButton::clicked, this, [this] { pickDate(DateFrom, xDateFrom); });
    ConnectGuarded(BtnDateTo, &QToolButton::clicked, this, [this] { pickDate(DateTo, xDateTo); });
    ConnectGuarded(btnSearch, &QToolButton::clicked, this, &TUserLog::btnSearchClick);
    ConnectGuarded(btnClearLog, &QToolButton::clicked, this, &TUserLog::btnClearLogClick);
    ConnectGuarded(btnPRint, &QToolButton::clicked, this, &TUserLog::btnPRintClick);
    ConnectGuarded(btnOk, &QToolButton::clicked, this, [this] {
        m_db->close();
        accept();
    });

    Fx->setBeforeOpen([this](QObject *, bool &) { FormBeforeOpen(); });
    Fx->Loaded();
}

TUserLog::~TUserLog() = default;

void TUserLog::FormBeforeOpen()
{
    setLayoutDirection(QApplication::layoutDirection());
    DateFrom = TodayIntDate();
    DateTo = DateFrom;
    xDateFrom->setText(DateBoxText(DateFrom));
    xDateTo->setText(DateBoxText(DateTo));
    btnSearchClick();
}

void TUserLog::btnSearchClick()
{
    m_db->close();
    OpenRemoteDataSet(CurrentSession().data(), m_db, Provider, UserLogSql(m_userId, DateFrom, DateTo));
}

// The pick starts at today; a cancelled one leaves the bound and its box as they were.
void TUserLog::pickDate(int &date, QLineEdit *box)
{
    int picked = TodayIntDate();
    if (!PickDate(picked, false))
        return;
    date = picked;
    box->setText(QString::number(picked));
}

bool TUserLog::eventFilter(QObject *watched, QEvent *event)
{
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
    if (!HasPermission(QStringLiteral("User_Log"), QStringLiteral("Delete")))
        ShowErrorAbort(NoPermissionText());
    int from = 0;
    int to = 0;
    if (!AskDateRange(from, to))
        return;
    TUserSecurityClient &security = CurrentSession().userSecurity();
    if (!security.CLearUserLog(m_userId, from, to)) {
        ShowError(BiDiText(QStringLiteral("لم يتم حذف سجل المستخدم"), QStringLiteral("The user log was not cleared")));
        return;
    }
    btnSearchClick();
}

void TUserLog::btnPRintClick()
{
    m_db->disableControls();
    Report report;
    const bool prepared = PrepareUserLogReport(report, *m_db);
    m_db->enableControls();
    if (prepared)
        ShowReportPreview(report, this);
}

void OpenUserLog(int userId)
{
    if (!HasPermission(QStringLiteral("User_Log"), QStringLiteral("Open")))
        return;
    TUserLog screen(userId, QApplication::activeWindow());
    ShowModalDialog(screen);
}

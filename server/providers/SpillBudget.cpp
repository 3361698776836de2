/*
 * Counts the temporary-file bytes of slow readers against a total bound, a per-user bound and a
 * free-space reserve on the database's disk, all under m_mutex. A Claim ties one call's file to a
 * budget: Claim::take decides once whether the file shares the database's disk and counts each
 * page before writing it. giveBackAll or the destructor returns the bytes. Claims that set a
 * recall are listed in m_recallable under m_recallLock, and keepDatabaseReserve calls them when
 * that disk runs short.
 */
#include "server/providers/SpillBudget.h"

#include "platform/core/BothLanguages.h"
#include "platform/core/DiskSpace.h"
#include "platform/core/Errors.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

QString MiBText(qint64 bytes)
{
    // Integer division truncates, so 1.5 MiB shows as "1".
    return QString::number(bytes / SpillBudget::MiB);
}

// Why a slow reader's pages are not kept, in both languages.
QString RefusalText(const QString &english, const QString &arabic)
{
    return InBothLanguages(QStringLiteral("The server cannot keep more rows for this slow connection: %1 Read the rows "
                                          "again later, or ask for fewer.")
                               .arg(english),
                           QStringLiteral("لا يستطيع الخادم حفظ مزيد من السجلات لهذا الاتصال البطيء: %1 أعد قراءتها "
                                          "لاحقاً أو اطلب سجلات أقل.")
                               .arg(arabic));
}

[[noreturn]] void Refuse(const QString &english, const QString &arabic)
{
    throw AppError(RefusalText(english, arabic));
}

} // namespace

SpillBudget::SpillBudget() : m_bounds(Bounds{}) {}

SpillBudget &SpillBudget::server()
{
    // A function-local static, built once on first use; C++ makes that first construction
    // thread-safe.
    static SpillBudget budget;
    return budget;
}

void SpillBudget::setBounds(const Bounds &bounds)
{
    const std::lock_guard lock(m_mutex);
    m_bounds = bounds;
}

SpillBudget::Bounds SpillBudget::bounds() const
{
    const std::lock_guard lock(m_mutex);
    return m_bounds;
}

qint64 SpillBudget::takenBytes() const
{
    const std::lock_guard lock(m_mutex);
    return m_total;
}

void SpillBudget::take(int user, qint64 bytes, qint64 freeBytes, bool sharesDatabaseDisk)
{
    const std::lock_guard lock(m_mutex);
    // The bounds are checked in this order, and the first one exceeded names the refusal. For
    // example, with perUserBytes at 512 MiB, 500 MiB taken and a 20 MiB page, 520 > 512 refuses.
    // Nothing is counted unless every check passes.
    const qint64 ofUser = m_perUser.value(user);
    if (ofUser + bytes > m_bounds.perUserBytes)
        Refuse(QStringLiteral("the rows that wait for this user's slow connections already take %1 MiB, the most "
                              "that one user may have waiting.")
                   .arg(MiBText(ofUser)),
               QStringLiteral("السجلات التي تنتظر اتصالات هذا المستخدم البطيئة تشغل %1 ميغابايت، وهو أقصى ما يُسمح "
                              "به للمستخدم الواحد.")
                   .arg(MiBText(ofUser)));
    if (m_total + bytes > m_bounds.totalBytes)
        Refuse(QStringLiteral("the rows that wait for slow connections already take %1 MiB, the most that the server "
                              "keeps for them.")
                   .arg(MiBText(m_total)),
               QStringLiteral("السجلات التي تنتظر الاتصالات البطيئة تشغل %1 ميغابايت، وهو أقصى ما يحفظه الخادم لها.")
                   .arg(MiBText(m_total)));
    // freeBytes is the free space before this page, so the page must leave at least the reserve
    // free.
    if (sharesDatabaseDisk && freeBytes - bytes < m_bounds.databaseReserveBytes)
        Refuse(QStringLiteral("its temporary folder is on the database's disk, which keeps %1 MiB free for the "
                              "users' saves.")
                   .arg(MiBText(m_bounds.databaseReserveBytes)),
               QStringLiteral("مجلده المؤقت على قرص قاعدة البيانات، الذي يُبقي %1 ميغابايت فارغة لحفظ عمل المستخدمين.")
                   .arg(MiBText(m_bounds.databaseReserveBytes)));
    m_perUser[user] = ofUser + bytes;
    m_total += bytes;
    if (sharesDatabaseDisk)
        m_onDatabaseDisk += bytes;
}

void SpillBudget::giveBack(int user, qint64 bytes, bool onDatabaseDisk)
{
    const std::lock_guard lock(m_mutex);
    m_total -= bytes;
    if (onDatabaseDisk)
        m_onDatabaseDisk -= bytes;
    const auto found = m_perUser.find(user);
    // An entry that drops to 0 or below is erased, so the hash does not keep users who have
    // nothing counted.
    if (found != m_perUser.end() && (*found -= bytes) <= 0)
        m_perUser.erase(found);
}

SpillBudget::Claim::Claim(SpillBudget &budget, int user, QString databasePath)
    : m_budget(&budget), m_user(user), m_databasePath(std::move(databasePath))
{
}

// The moved-from claim is left without a budget and with 0 bytes, so its destructor gives nothing
// back twice. A claim with a recall must not move, since m_recallable holds its address; m_recall
// is not carried over.
SpillBudget::Claim::Claim(Claim &&other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)),
      m_user(other.m_user),
      m_databasePath(std::move(other.m_databasePath)),
      m_sharesDatabaseDisk(other.m_sharesDatabaseDisk.load()),
      m_bytes(std::exchange(other.m_bytes, 0))
{
    Q_ASSERT(!other.m_recall);
}

SpillBudget::Claim::~Claim()
{
    // The claim leaves m_recallable before its bytes go back, so keepDatabaseReserve cannot call
    // into a claim that is being destroyed.
    if (m_recall)
        setRecall(nullptr);
    giveBackAll();
}

void SpillBudget::Claim::setRecall(Recall recall)
{
    if (!m_budget)
        return;
    // keepDatabaseReserve holds this lock while recalls run, so clearing a recall waits for one
    // under way. The mutex is not recursive: calling setRecall from inside a recall would block.
    const std::lock_guard lock(m_budget->m_recallLock);
    std::vector<Claim *> &recallable = m_budget->m_recallable;
    // The pointer is added or removed only on a change between none and some; replacing one recall
    // by another keeps a single entry.
    if (m_recall && !recall)
        recallable.erase(std::find(recallable.begin(), recallable.end(), this));
    else if (!m_recall && recall)
        recallable.push_back(this);
    m_recall = std::move(recall);
}

void SpillBudget::Claim::take(int file, qint64 bytes, const std::function<void()> &write)
{
    if (!m_budget) {
        write();
        return;
    }
    // Decided at the first page and kept for the claim's life. An empty database path counts as
    // another disk.
    if (m_sharesDatabaseDisk < 0)
        m_sharesDatabaseDisk =
            !m_databasePath.isEmpty() && LiesOnDiskOf(file, QFileInfo(m_databasePath).absolutePath()) ? 1 : 0;
    const bool shares = m_sharesDatabaseDisk == 1;
    // Room is asked for the page plus the reserve only when the file shares the database's disk.
    const qint64 needed = shares ? bytes + m_budget->bounds().databaseReserveBytes : 0;
    TakeDiskRoom(file, bytes, needed, [&](qint64 free) {
        // The budget's take may throw before m_bytes grows or write runs. If write throws, the
        // bytes stay counted.
        m_budget->take(m_user, bytes, free, shares);
        m_bytes += bytes;
        write();
    });
}

void SpillBudget::Claim::giveBackAll()
{
    if (m_budget && m_bytes > 0)
        m_budget->giveBack(m_user, m_bytes, m_sharesDatabaseDisk == 1);
    m_bytes = 0;
}

int SpillBudget::keepDatabaseReserve()
{
    // The fast path is one atomic read when no page waits on the database's disk.
    if (m_onDatabaseDisk.load() == 0)
        return 0;
    // The bounds are read before taking m_recallLock, so m_mutex is never held together with it.
    const qint64 reserve = bounds().databaseReserveBytes;
    const std::lock_guard lock(m_recallLock);
    std::vector<Claim *> besideTheDatabase;
    for (Claim *claim : m_recallable)
        if (claim->m_sharesDatabaseDisk == 1)
            besideTheDatabase.push_back(claim);
    // Free space is measured at the database folder of the first such claim. No claims there, or
    // enough free space, means nobody is told.
    if (besideTheDatabase.empty()
        || FreeDiskBytesOf(QFileInfo(besideTheDatabase.front()->m_databasePath).absolutePath(), reserve) >= reserve)
        return 0;
    const QString reason =
        RefusalText(QStringLiteral(
                        "the free space of the database's disk fell under the %1 MiB that it keeps for the users' "
                        "saves, so the rows that waited for this connection were dropped.")
                        .arg(MiBText(reserve)),
                    QStringLiteral("انخفضت المساحة الفارغة على قرص قاعدة البيانات عن %1 ميغابايت التي يُبقيها لحفظ عمل "
                                   "المستخدمين، فحُذفت السجلات التي كانت تنتظر هذا الاتصال.")
                        .arg(MiBText(reserve)));
    int told = 0;
    // Each recall runs under m_recallLock on this writer's thread. Only recalls that answer true
    // are counted.
    for (Claim *claim : besideTheDatabase)
        told += claim->m_recall(reason) ? 1 : 0;
    return told;
}

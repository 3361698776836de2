/*
 * Holds each thread's current write check: a scope installs its check and, on ending, puts back
 * the one it replaced, so scopes nest.
 */
#include "platform/db/ClientWriteCheck.h"

namespace db {
namespace {

thread_local ClientWriteCheck *threadCheck = nullptr;

} // namespace

ClientWriteCheckScope::ClientWriteCheckScope(ClientWriteCheck &check) : m_previous(threadCheck)
{
    threadCheck = &check;
}

ClientWriteCheckScope::~ClientWriteCheckScope()
{
    // Scopes on one thread must end in reverse order of creation, or an ended scope's check would
    // come back.
    threadCheck = m_previous;
}

ClientWriteCheck *ClientWriteCheckScope::current()
{
    return threadCheck;
}

} // namespace db

#include "foundation/controls/FontSubstitutes.h"
#include "foundation/utils/ProgramPaths.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The fonts of a started program, and program paths whose ini file lives in a folder of the
// test's own. Widget tests list this file among their sources: the support library itself
// does not depend on the foundation.
class DesktopTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_folder = std::make_unique<TempFolder>();
        InitProgramPaths(m_folder->filePath(QStringLiteral("DravenorClient")));
        InstallDesktopFonts();
    }
    void TearDown() override { m_folder.reset(); }

private:
    std::unique_ptr<TempFolder> m_folder;
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new DesktopTestEnvironment);

} // namespace

/*
 * Takes the lock on one folder several times within a single process and checks how the outcomes
 * are told apart: held, in use by a known process, or failed with a problem text.
 */
#include "platform/core/data_folder_lock.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(DataFolderLock, OneHolderAtATimeAndTheNextAfterIt) {
    testsupport::TempDir dir;
    std::optional<engine::DataFolderLock> first(std::in_place, dir.path());
    ASSERT_TRUE(first->held()) << first->problem();
    EXPECT_FALSE(first->inUse());

    engine::DataFolderLock second(dir.path());
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.inUse());
    EXPECT_EQ(second.holder(), ::getpid());
    EXPECT_TRUE(second.problem().empty());

    // Destroying the holder frees the folder, which is why `first` sits in an optional that can be
    // emptied mid-test.
    first.reset();
    engine::DataFolderLock third(dir.path());
    EXPECT_TRUE(third.held());
}

TEST(DataFolderLock, AFolderThatCannotHoldTheLockFileIsAProblemNotInUse) {
    testsupport::TempDir dir;
    engine::DataFolderLock lock(dir / "missing");
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.inUse());
    EXPECT_NE(lock.problem().find("cannot open"), std::string::npos) << lock.problem();
}

} // namespace

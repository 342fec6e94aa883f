/*
 * Checks how permissions behave on a desktop: a query is answered at once, while a request keeps
 * its callbacks back until a frame has run. One test goes through the granted default and then a
 * refusal, with the same callbacks appending to one list, so the later checks build on the earlier
 * entry.
 */
#include <gtest/gtest.h>

#include "platform/permissions/Permission.h"
#include "tests/support/EngineFixture.h"

using permissions::Permission;
using permissions::PermissionCallbacks;

TEST_F(EngineTest, PermissionsAreGrantedOnADesktopAndAnsweredOnTheNextFrame) {
    Permission::Reset();
    EXPECT_TRUE(Permission::HasUserAuthorizedPermission(Permission::kExternalStorageRead));
    std::vector<std::string> seen;
    PermissionCallbacks cb;
    cb.granted = [&](const std::string& p) { seen.push_back("granted " + p); };
    cb.denied = [&](const std::string& p) { seen.push_back("denied " + p); };
    Permission::RequestUserPermission(Permission::kExternalStorageRead, cb);
    EXPECT_TRUE(seen.empty());
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"granted android.permission.READ_EXTERNAL_STORAGE"}));

    // A refusal, as a test sets it.
    Permission::SetAnswer(Permission::kExternalStorageRead, false);
    EXPECT_FALSE(Permission::HasUserAuthorizedPermission(Permission::kExternalStorageRead));
    Permission::RequestUserPermissions({Permission::kExternalStorageRead, "android.permission.CAMERA"}, cb);
    Frames(1);
    EXPECT_EQ(seen.back(), "granted android.permission.CAMERA");
    // Index 0 is still the first request's answer; the batch adds its two answers behind it, in
    // the order asked.
    EXPECT_EQ(seen[1], "denied android.permission.READ_EXTERNAL_STORAGE");
    // Permissions are counted, not calls: one from the single request and two from the batch.
    EXPECT_EQ(Permission::RequestCount(), 3);
    Permission::Reset();
}

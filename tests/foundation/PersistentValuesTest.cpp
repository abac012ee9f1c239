/*
 * Checks that persistent values read from and write to the preference store under their own key,
 * and fall back to their default without storing it.
 */
#include <gtest/gtest.h>

#include "foundation/PersistentMember.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TestEnv.h"

using namespace gecko;

TEST(Persistence, TypedValuesMapOntoTheStore) {
    test::HeadlessTestEnv env;
    auto& store = PreferenceStore::Current();
    // The default is true, so a false result must come from the stored 2.
    store.SetInt("flag", 2);
    EXPECT_FALSE(PersistentBool("flag", true).Get()) << "only 1 reads as true";
    store.SetInt("flag", 1);
    EXPECT_TRUE(PersistentBool("flag", false).Get());

    PersistentFloat absent("nothing", 2.5f);
    EXPECT_EQ(absent.Get(), 2.5f);
    EXPECT_FALSE(store.HasKey("nothing")) << "reading a default writes nothing";

    PersistentString s("name", "");
    s.Set("gecko");
    EXPECT_EQ(store.GetString("name"), "gecko");
    EXPECT_EQ(PersistentString("name", "x").Get(), "gecko");
}

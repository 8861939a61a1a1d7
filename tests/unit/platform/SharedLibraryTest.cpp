/*
 * Checks function lookup in a library the system has, as named by knownLibrary, and in one that
 * does not exist. A failed load does not throw: loaded() is false and function() gives null.
 */
#include "platform/SharedLibrary.h"
#include "TestSystem.h"

#include <gtest/gtest.h>

TEST(SharedLibrary, GivesTheFunctionsOfALibraryOfTheSystem) {
    const testsystem::KnownLibrary known = testsystem::knownLibrary();
    const platform::SharedLibrary library(known.stem, known.version);
    ASSERT_TRUE(library.loaded());
    EXPECT_NE(library.function(known.function), nullptr);
    EXPECT_EQ(library.function("qvlNoSuchFunction"), nullptr);
}

TEST(SharedLibrary, ALibraryNowhereToBeFoundIsNotLoadedAndHasNoFunctions) {
    const testsystem::KnownLibrary known = testsystem::knownLibrary();
    const platform::SharedLibrary library("libqvl-no-such-library", 1);
    EXPECT_FALSE(library.loaded());
    EXPECT_EQ(library.function(known.function), nullptr);
}

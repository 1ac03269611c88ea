#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "plugin_host.h"
#include "support/syncor/rate_and_block.h"

/// The packaged library's file, beside the test programs.
inline constexpr const wchar_t* kPackagedLibrary = L"Syncor.dll";

/// A new instance of `format` from `library`, prepared to play blocks of `block` frames at `rate`. Null, and a failure
/// that says why, where the format's entry fails.
inline std::unique_ptr<TestHost::Instance> CreatePrepared(TestHost::Library& library, TestHost::Format format,
                                                          double rate = kRate, int32_t block = kBlock) {
    std::string error;
    std::unique_ptr<TestHost::Instance> instance = library.Create(format, error);
    EXPECT_NE(instance, nullptr) << error;
    if (instance) instance->Prepare(rate, block);
    return instance;
}

/// What the package installs into the user's folder, from the build: each test process has data folders of its own,
/// which start empty.
inline const char* const kPackagedData = "Korvane";

/// Each test loads the packaged library afresh, as a host does, and unloads it at its end, with the package's data
/// installed.
template <typename Base = testing::Test>
class PackagedLibraryTest : public Base {
protected:
    void SetUp() override { ASSERT_EQ(Library.Load(kPackagedLibrary), ""); }

    const TestHost::InstalledData Installed{kPackagedData, "syncor-packaged-library-backup"};

    std::unique_ptr<TestHost::Instance> Create(TestHost::Format format, double rate = kRate, int32_t block = kBlock) {
        return CreatePrepared(Library, format, rate, block);
    }

    TestHost::Library Library;
};

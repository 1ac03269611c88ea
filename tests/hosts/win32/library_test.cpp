#include <gtest/gtest.h>
#include <windows.h>

namespace {

bool Call(HMODULE library, const char* name) {
    const FARPROC entry = GetProcAddress(library, name);
    return entry && reinterpret_cast<bool (*)()>(reinterpret_cast<void*>(entry))();
}

TEST(Library, LoadsAndUnloads) {
    for (int round = 0; round < 3; ++round) {
        const HMODULE library = LoadLibraryW(L"Syncor.dll");
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(Call(library, "InitDll"));
        EXPECT_TRUE(Call(library, "ExitDll"));
        EXPECT_TRUE(FreeLibrary(library));
        EXPECT_EQ(GetModuleHandleW(L"Syncor.dll"), nullptr);
    }
}

}  // namespace

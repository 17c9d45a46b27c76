/*
 * Loads the type library straight from the demo library's path, without registering it, and checks
 * its identity, documentation and the one library it imports.
 */
#include "com_test_support.h"
#include "demo_ids.h"

namespace {

using DemoTypeLibraryTest = ComTest;

TEST_F(DemoTypeLibraryTest, TheLibraryNamesItsHelpFileLocaleAndImport)
{
    com::Ptr<ITypeLib> library;
    ASSERT_EQ(LoadTypeLib(KVR_DEMO_PATH, library.Out()), S_OK) << Messages();

    TLIBATTR attributes;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes.guid, LIBID_KALVORINACTIVEXLib);
    EXPECT_EQ(attributes.lcid, 0x409u);
    EXPECT_EQ(attributes.wMajorVerNum, 1);
    EXPECT_EQ(attributes.wMinorVerNum, 0);
    EXPECT_EQ(attributes.wLibFlags, LIBFLAG_FCONTROL);

    BSTR name = nullptr;
    BSTR help = nullptr;
    BSTR helpFile = nullptr;
    // Starts at 99, so the 0 expected below must have been written by the call.
    DWORD helpContext = 99;
    // Index -1 asks for the documentation of the library itself and not of one of its types.
    ASSERT_EQ(library->GetDocumentation(-1, &name, &help, &helpContext, &helpFile), S_OK);
    EXPECT_EQ(TakeText(name), "KALVORINACTIVEXLib");
    EXPECT_EQ(TakeText(help), "demo ActiveX Control module");
    EXPECT_EQ(TakeText(helpFile), "demo.hlp");
    EXPECT_EQ(helpContext, 0u);

    TLIBATTR imported;
    ASSERT_EQ(library->GetImportedLibrary(0, &name, &imported), S_OK) << "the standard OLE library";
    EXPECT_EQ(TakeText(name), "stdole");
    EXPECT_EQ(imported.guid, kStandardOleLibid);
    EXPECT_EQ(imported.wMajorVerNum, 2);
    EXPECT_EQ(imported.wMinorVerNum, 0);
    // Index 1 lies just past the end, which proves that the standard library is the only import.
    EXPECT_EQ(library->GetImportedLibrary(1, &name, &imported), TYPE_E_ELEMENTNOTFOUND);
}

} // namespace

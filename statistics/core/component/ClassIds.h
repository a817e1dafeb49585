#pragma once
// The library's fixed class identifiers, the same in every build, and the
// ProgIDs formed of the library name, a full stop and the class name.
#include <string>

namespace odrin::component {

inline constexpr const char* kLibraryName = "ODRIN_DLL";

struct ClassIdentity {
  const char* className;
  const char* classId;
};

inline constexpr ClassIdentity kDataObject{"ODRINobj_DataObject", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B01}"};
inline constexpr ClassIdentity kDataObjects{"ODRINobj_DataObjects", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B02}"};
inline constexpr ClassIdentity kDistrFunctions{"ODRINobj_DistrFunctions", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B03}"};
inline constexpr ClassIdentity kRegression{"ODRINobj_Regression", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B04}"};
inline constexpr ClassIdentity kTests{"ODRINobj_Tests", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B05}"};
inline constexpr ClassIdentity kGeneralRoutines{"ODRINobj_GeneralRoutines", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B06}"};
inline constexpr ClassIdentity kIndex{"ODRINobj_Index", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B07}"};
inline constexpr ClassIdentity kModule{"ODRINobj_Module", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B08}"};
inline constexpr ClassIdentity kIndicator{"ODRINobj_Indicator", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B09}"};
inline constexpr ClassIdentity kPattern{"ODRINobj_Pattern", "{7D3F1A60-2C4B-4E8A-9B1D-5A6C0E2F3B0A}"};

inline std::string progId(const ClassIdentity& c) { return std::string(kLibraryName) + "." + c.className; }

}  // namespace odrin::component

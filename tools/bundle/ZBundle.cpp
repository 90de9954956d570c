// ZBundle.cpp
//
// The plug-in library's own translation unit: everything it exports comes from the host
// adapters' archives, linked whole (see CMakeLists.txt).
namespace {
[[maybe_unused]] constexpr const char kBundleName[] = "Sorvelin";
}

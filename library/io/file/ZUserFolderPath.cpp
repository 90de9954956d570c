#include "library/io/file/ZUserFolderPath.h"

#include "library/io/module/ZSystemFolderPath.h"

ZString GetUserFolderPath(ZUserFolder folder) { return GetSystemFolderPath(int32_t(folder)); }

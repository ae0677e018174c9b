// The words a failed file operation is reported in.
#include "formats/fileerror.h"

#include "core/numbertext.h"
#include "platform/files.h"

namespace formats {

std::string errorLine(int code) {
  if (code == platform::files::kDiskFull) return "DISK IS FULL";
  if (code == platform::files::kPathNotFound) return "PATH NOT FOUND";
  if (code == 25) return "";
  return "Error" + numbertext::formatNumber(code) + " Occured";
}

}  // namespace formats

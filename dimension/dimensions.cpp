// Linear and angular dimensions and their settings.
#include "dimension/dimensions.h"

namespace dimension {

std::vector<commands::Command> dimensionRows() {
  return {
      {.code = "AD", .title = "-Angle Dimension"},
      {.code = "DX", .title = "-Dimension X"},
      {.code = "DY", .title = "-Dimension Y"},
      {.code = "DA", .title = "-Dimension Aligned"},
      {.code = "DT", .title = "-Dimension Text"},
      {.code = "PT", .title = "-Place Text"},
      {.code = "AT", .title = "-Arrow type"},
      {.code = "CU", .title = ""},
      {.code = "DE", .title = "-Dim. Extend"},
      {.code = "YR", .title = "-Y rotate"},
  };
}

}  // namespace dimension

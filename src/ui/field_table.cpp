/*
 * Defines the shared field table and blanks its parameter part, from element 35 to the end.
 */
#include "ui/field_table.hpp"

namespace kv {

std::array<FieldEntry, kFormFieldCount + edition::ParamCount + 1> FieldTable;

void ClearParamLayout() {
  for (int i = kParamFieldBase + 1; i < static_cast<int>(FieldTable.size()); ++i) {
    FieldTable[i] = FieldEntry{};
  }
}

}  // namespace kv

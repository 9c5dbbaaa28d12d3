#pragma once

#include "opcodes/opcodetable.h"

namespace codeforge::web {

/// The ops.txt and mnems.txt that ship with Codeforge, compiled into the
/// module (codeforge::data): the
/// page has no file system to read them from.
const OpcodeTable& bundledTable();

} // namespace codeforge::web

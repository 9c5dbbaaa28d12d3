/*
 * Parses the bundled opcode and mnemonic texts into one table on the first call; every later call
 * returns that same table.
 */
#include "web/bundledtable.h"

#include <string>

#include "data/bundled.h"

namespace codeforge::web {

const OpcodeTable& bundledTable()
{
    static const OpcodeTable table = OpcodeTable::fromContents(std::string(bundled::opsText()),
                                                               std::string(bundled::mnemsText()));
    return table;
}

} // namespace codeforge::web

#include "cli/json_output.h"

#include "net/charset.h"

#include <iostream>

namespace btseeker::cli {

std::string jsonText(std::string_view gbk) { return charset::gbkToUtf8(gbk); }

void printJson(const Json &value)
{
    std::cout << value.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace btseeker::cli

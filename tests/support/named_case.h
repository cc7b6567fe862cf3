// Table-driven tests whose cases carry a `name`: it names the generated test and is
// what googletest prints for the parameter. A test file brings the printer into the
// namespace of its cases with `using qrv500::test::operator<<;`.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qrv500::test {

template <typename Case>
concept NamedCase = requires(const Case& c) { std::string(c.name); };

struct CaseName {
  template <NamedCase Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

template <NamedCase Case>
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.name;
}

}  // namespace qrv500::test

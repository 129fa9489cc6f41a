// The sample statements under tests/import/samples, read whole.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string sample(const std::string& name) {
  std::ifstream in(std::string(VELMORA_IMPORT_SAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

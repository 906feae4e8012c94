#include "io/process_owner.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>

namespace io {

namespace {

struct ProcessStat {
  char state = '?';
  unsigned long long startTime = 0;
};

std::optional<ProcessStat> StatOf(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const std::string stat = text.str();
  // The command name may hold blanks and parentheses: the fields start after the last ')'.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  ProcessStat result;
  std::string field;
  // After the name: state is field 3 and the start time field 22.
  if (!(fields >> result.state)) return std::nullopt;
  for (int i = 4; i < 22; ++i) fields >> field;
  if (!(fields >> result.startTime)) return std::nullopt;
  return result;
}

}  // namespace

std::optional<unsigned long long> StartTimeOf(pid_t pid) {
  const auto stat = StatOf(pid);
  if (!stat) return std::nullopt;
  return stat->startTime;
}

std::string ThisHost() {
  char name[256] = "";
  if (::gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  std::string host(name);
  for (char& c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (!plain) c = '_';
  }
  return host;
}

ProcessOwner ThisProcess() {
  const pid_t pid = ::getpid();
  return {pid, StartTimeOf(pid).value_or(0), ThisHost()};
}

bool IsRunning(const ProcessOwner& owner) {
  if (owner.host != ThisHost()) return true;
  if (owner.pid <= 0) return false;
  // A killed editor stays a zombie until its parent collects it, and may never be
  // collected if the parent does not wait: it runs no more all the same.
  if (const auto stat = StatOf(owner.pid))
    return stat->startTime == owner.startTime && stat->state != 'Z' && stat->state != 'X';
  // Without /proc the pid alone must do.
  return ::kill(owner.pid, 0) == 0 || errno == EPERM;
}

std::string OwnerText(const ProcessOwner& owner) {
  return owner.host + "-" + std::to_string(owner.pid) + "." + std::to_string(owner.startTime);
}

std::optional<ProcessOwner> ParseOwner(std::string_view text) {
  // The host may hold dashes and dots; the process part after the last dash holds neither but one dot.
  const auto dash = text.rfind('-');
  if (dash == std::string_view::npos || dash == 0) return std::nullopt;
  ProcessOwner owner;
  owner.host = std::string(text.substr(0, dash));
  text.remove_prefix(dash + 1);
  const auto dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const char* end = text.data() + dot;
  auto [p, e1] = std::from_chars(text.data(), end, owner.pid);
  if (e1 != std::errc() || p != end || owner.pid <= 0) return std::nullopt;
  const char* last = text.data() + text.size();
  auto [q, e2] = std::from_chars(end + 1, last, owner.startTime);
  if (e2 != std::errc() || q != last) return std::nullopt;
  return owner;
}

}  // namespace io

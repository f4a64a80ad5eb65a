// Asking one material: the questions of the table in order, each accepted
// reply written at once as its record.
#pragma once

#include <cstdint>

#include "dialogue/session.h"

namespace soil {

/// The reply variables, alive for the whole run and shared by every
/// material: a null reply keeps what the variable held before.
struct ReplyVariables {
  NameText name = {'\0', '\0', '\0', '\0'};
  std::int32_t classification = 0;
  float property = 0.0F;
};

/// Asks questions 1 to 23, writing records 1 to 23; a reply equal to its
/// question's help sentinel shows the help topic and asks again.
void AskOneMaterial(Session& session, ReplyVariables& replies);

} // namespace soil

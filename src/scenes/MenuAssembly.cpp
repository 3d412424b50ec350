#include "scenes/MenuAssembly.hpp"

namespace velmaro {

void MenuAssembly::build(engine::Scene& /*scene*/, const GamePlayGroups& /*groups*/,
                          const Content& /*content*/) {}

}  // namespace velmaro

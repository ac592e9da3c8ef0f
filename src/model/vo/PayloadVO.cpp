/*
 * Gives the base payload its empty behaviour: input is ignored, and both outputs are empty
 * objects, not null.
 */
#include "model/vo/PayloadVO.h"

namespace pimora {

PayloadVO PayloadVO::fromObject(const nlohmann::json& /*object*/) { return PayloadVO{}; }

nlohmann::json PayloadVO::toObject() const { return nlohmann::json::object(); }

nlohmann::json PayloadVO::publicFields() const { return nlohmann::json::object(); }

}  // namespace pimora

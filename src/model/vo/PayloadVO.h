#pragma once

#include <nlohmann/json.hpp>

namespace pimora {

/// The base record handed from one screen to the next; it has no fields.
class PayloadVO {
 public:
  virtual ~PayloadVO() = default;

  /// An empty record, whatever the object holds.
  static PayloadVO fromObject(const nlohmann::json& object);
  /// The record as a plain object for the local store: an empty object.
  virtual nlohmann::json toObject() const;
  /// Every public field as a plain object: the snapshot an intent carries.
  virtual nlohmann::json publicFields() const;
};

}  // namespace pimora

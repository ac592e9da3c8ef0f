#pragma once

#include <map>
#include <memory>

#include "platform/anim/TweenTarget.h"

namespace pimora::platform {

/// A tween target that only remembers the values written to it (unset ones read 0).
struct FakeTarget : TweenTarget {
  std::map<TweenProperty, double> values;

  double tweenValue(TweenProperty property) const override {
    const auto it = values.find(property);
    return it == values.end() ? 0 : it->second;
  }
  void setTweenValue(TweenProperty property, double value) override { values[property] = value; }
  double x() const { return tweenValue(TweenProperty::X); }
};

}  // namespace pimora::platform

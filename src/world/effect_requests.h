// How world code asks for a spark or a burst without knowing the effect layer: the effect
// layer installs a handler when it starts, and until then requests are dropped.
#pragma once

#include <memory>
#include <string>

class Planet;

class EffectRequests {
 public:
  virtual ~EffectRequests() = default;
  // A named one-shot effect at planet coordinates (t, r).
  virtual void Normal(const std::shared_ptr<Planet>& planet, const std::string& name, double t,
                      double r) = 0;
  // The burst of a character's death.
  virtual void Die(const std::shared_ptr<Planet>& planet, double t, double r) = 0;
};

// Installs the handler (null removes it).
void SetEffectRequests(EffectRequests* handler);
// The handler installed, or null.
EffectRequests* CurrentEffectRequests();

void RequestNormalEffect(const std::shared_ptr<Planet>& planet, const std::string& name, double t,
                         double r);
void RequestDieEffect(const std::shared_ptr<Planet>& planet, double t, double r);

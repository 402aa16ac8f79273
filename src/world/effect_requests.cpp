/*
 * Passes effect requests on to a single process-wide handler pointer; while it is null both
 * request functions return without effect, and nothing here deletes the handler.
 */
#include "world/effect_requests.h"

namespace {
EffectRequests* g_handler = nullptr;
}  // namespace

void SetEffectRequests(EffectRequests* handler) { g_handler = handler; }

EffectRequests* CurrentEffectRequests() { return g_handler; }

void RequestNormalEffect(const std::shared_ptr<Planet>& planet, const std::string& name, double t,
                         double r) {
  if (g_handler) g_handler->Normal(planet, name, t, r);
}

void RequestDieEffect(const std::shared_ptr<Planet>& planet, double t, double r) {
  if (g_handler) g_handler->Die(planet, t, r);
}

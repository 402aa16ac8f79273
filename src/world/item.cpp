/*
 * Seats an item at the radius of its last reported contact, stops its radial speed and empties the
 * contact list.
 */
#include "world/item.h"

Item::Item(int max_hp, int group, const std::string& action_set, double friction)
    : CharacterBase(max_hp, group, action_set, friction) {
  set_kind(kItem);
}

void Item::ProcessGroundContacts() {
  for (const GroundContact& contact : ground_contacts()) {
    r = contact.r;
    vr = 0;
  }
  ground_contacts().clear();
}

// milestones.h - the milestones that add_milestone registered, for the
// tests' hook that forgets them (internal.cpp).
#ifndef CORVANE_MILESTONES_H
#define CORVANE_MILESTONES_H

namespace corvane
{

// Frees every milestone that add_milestone registered.
void forget_milestones();

} // namespace corvane

#endif // CORVANE_MILESTONES_H

#pragma once
// A character shaken out of its seat or off its feet by a car takes the kind its tag names: a
// civilian flees, police, gangsters and soldiers fight. One table, shared by the knock-down of
// a car's hit and the driver pulled out of his car.

namespace hc {

class EnemySubscribe;

// Sets the character's kind and behaviour from its object's tag; another tag changes neither.
// True when the tag had a row.
bool rekind_by_tag(EnemySubscribe& character);

} // namespace hc

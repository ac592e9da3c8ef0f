"""The picture library in gallery order: the newest pictures first. Each module holds the
pictures of a few themes; every function there builds one Picture with its catalogue entry.
Python 3 standard library only."""

import animals
import classics
import everyday
import seasons
import tales
import travel

# The newest first: the latest releases, then the rest of the latest set, then the first set.
_NEWEST = [animals.whale, travel.rocket, tales.t_rex, tales.unicorn, tales.castle, everyday.pizza]
_FIRST_SET = classics.ALL
_LATEST_SET = [m for mod in (animals, travel, tales, everyday, seasons) for m in mod.ALL
               if m not in _NEWEST]

ALL = _NEWEST + [classics.astronaut, classics.apple, classics.pixel_strawberry] + _LATEST_SET + \
    [m for m in _FIRST_SET if m not in (classics.astronaut, classics.apple,
                                        classics.pixel_strawberry)]

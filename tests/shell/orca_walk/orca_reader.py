#!/usr/bin/python3
"""Orca, started as its own program (/usr/bin/orca) starts it, but for a test session beside
others on one machine:
  - /usr/bin/orca kills every other Orca of the same user on the machine when given --replace,
    and refuses to start without it while one runs (it looks them up by the process name "orca",
    in every session): this one neither looks nor takes that name, so two walks, or a walk and a
    user's own reader, leave each other be;
  - its debug file is written a line at a time, for the walk reads what it speaks as it comes
    (/usr/bin/orca's is buffered in blocks of 8 KB, a spoken line may wait there for minutes);
  - its calls to a program over the bus wait up to 10 s for an answer (stretched by the build's
    factor), as the walk's own calls do, not libatspi's 800 ms: a program that shares a loaded
    machine's processors with thirty others answers later now and then (as it builds a page of
    many nodes), and Orca took every event that came while one call waited as from a dead
    object, the focus that moved into the page among them;
  - its debug file leaves out the details of each event's object (its states, relations,
    actions, interfaces, attributes and place: a dozen calls to the program for every event,
    made for the debug file alone), which put Orca seconds behind the program on a loaded
    machine; what it speaks, and what its event manager does with each event, are written.

  python3 orca_reader.py PREFS DEBUG_FILE   PREFS: Orca's settings folder (-u of /usr/bin/orca)
"""
import os
import sys

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402  (after its version)
from orca import debug  # noqa: E402

if len(sys.argv) != 3:
    print(__doc__)
    sys.exit(2)
prefs, debug_file = sys.argv[1], sys.argv[2]

factor = max(1, int(float(os.environ.get('VQ_WAIT_FACTOR') or 1)))
Atspi.set_timeout(10000 * factor, 30000 * factor)

# As /usr/bin/orca --debug-file sets it up.
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(debug_file, 'w', buffering=1, encoding='utf-8')
debug.printDetails = lambda *arguments, **options: None

from orca import orca  # noqa: E402  (after the debug file, as /usr/bin/orca does)

manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())

#!/usr/bin/python3
"""Orca, started as its own program (/usr/bin/orca) starts it, but for a test session beside
others on one machine:
  - /usr/bin/orca kills every other Orca of the same user on the machine when given --replace,
    and refuses to start without it while one runs (it looks them up by the process name "orca",
    in every session): this one neither looks nor takes that name, so two walks, or a walk and a
    user's own reader, leave each other be;
  - its debug file is written a line at a time, for the walk reads what it speaks as it comes
    (/usr/bin/orca's is buffered in blocks of 8 KB, a spoken line may wait there for minutes).

  python3 orca_reader.py PREFS DEBUG_FILE   PREFS: Orca's settings folder (-u of /usr/bin/orca)
"""
import sys

from orca import debug

if len(sys.argv) != 3:
    print(__doc__)
    sys.exit(2)
prefs, debug_file = sys.argv[1], sys.argv[2]

# As /usr/bin/orca --debug-file sets it up.
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(debug_file, 'w', buffering=1, encoding='utf-8')

from orca import orca  # noqa: E402  (after the debug file, as /usr/bin/orca does)

manager = orca.getSettingsManager()
manager.activate(prefs, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())

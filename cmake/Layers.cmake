# The layers of the program, lowest first (ARCHITECTURE.md draws them).
#
# landora_layer(NAME PATHS ... USES ...): the files of a layer and the layers
# directly below it that its files may include. A layer may include its own
# headers and those of every layer it reaches through USES, nothing above.
# A path is a folder ("data": everything under data/ that no longer path
# claims) or one file without its extension ("foundation/M": M.h and M.cpp).
# Folders of one layer may include each other in one direction only (no
# include cycles). A file under a tests/ folder may also include every layer
# of the folder it tests and the test kit.
#
# app/, tools/ and bench/ see everything and are not checked.

landora_layer(platform_core PATHS platform/core)
landora_layer(platform_services PATHS platform/services USES platform_core)
# The engine's toolkits and the stand-ins of the device and online SDKs.
landora_layer(platform_sdk
  PATHS platform/ui platform/motion platform/svg platform/social platform/notifications platform/assetpacks platform/websocket
        platform/backend
  USES platform_services)
landora_layer(platform_render PATHS platform/render USES platform_sdk)
landora_layer(platform_harness PATHS platform/harness USES platform_render)

# The one logger, then the foundation without and with the UI toolkit.
landora_layer(foundation_log
  PATHS foundation/M foundation/StringArrayPrefs
  USES platform_services)
landora_layer(foundation PATHS foundation USES foundation_log)
landora_layer(foundation_ui
  PATHS foundation/MessageBox foundation/UILabels foundation/UIState foundation/AnimStateBehaviours
        foundation/AnimationPlayer foundation/Analytics foundation/FacebookUtils
        foundation/PushNotificationController foundation/AssetBundleManager
  USES foundation platform_sdk)

# The test kit: linked by tests only (no library reaches it).
landora_layer(platform_testing PATHS testing USES platform_harness foundation_ui)

# The game's model: solver, Sudoku engine, records and store; bezier paths.
landora_layer(libsud PATHS sudoku/libsud USES foundation_log)
landora_layer(sudoku PATHS sudoku USES libsud foundation)
landora_layer(data PATHS data USES sudoku)
landora_layer(paths PATHS paths USES foundation platform_sdk)

# Services below the shell (their screens live in <folder>/ui/, above it),
# and the look every screen shares.
landora_layer(services PATHS online board USES data foundation_ui paths)
landora_layer(shell_kit PATHS shell/kit USES data foundation_ui platform_harness)

# Screens: the shell, in-game play, then the screens that route into a game.
landora_layer(shell PATHS shell USES shell_kit services)
landora_layer(game PATHS game USES shell)
landora_layer(screens PATHS online/ui board/ui challenges championships USES game)
landora_layer(diagnostics PATHS diagnostics USES screens)

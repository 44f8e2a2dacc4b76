# Run by CTest after the whole-program tests are discovered: the long runs
# start first, so that on a machine of few cores the short ones fill in
# beside them instead of a long one running alone at the end. The costs are
# their seconds on an idle machine, roughly; every other one counts 5, above
# the unit tests. The network races between game processes follow the real
# clock, each process busy: they take two cores, so as not to fall behind it.
set(torvane_test_costs
    "^Boot\\.ARaceLeftAlone" 70
    "^NetRace\\." 60
    "^Championship\\." 55
    "HostilePeer\\." 35
    "^(BoueAutopilot|AutopilotReference|MirrorOnAndOff|BoueDropsReference)\\.Th" 17
    "^DemoReference\\.TheDesert" 13
    "KitRaces\\." 12
    "^(Boot\\.TheReservedName|PodiumReference|BestTimes)\\." 10)
get_cmake_property(torvane_variables VARIABLES)
list(FILTER torvane_variables INCLUDE REGEX "^tests_e2e[a-z_]*_TESTS$")
foreach(suite_tests IN LISTS torvane_variables)
  foreach(torvane_test IN LISTS ${suite_tests})
    set(torvane_cost 5)
    set(torvane_rest ${torvane_test_costs})
    while(torvane_rest)
      list(POP_FRONT torvane_rest torvane_pattern torvane_seconds)
      if(torvane_test MATCHES "${torvane_pattern}")
        set(torvane_cost ${torvane_seconds})
        break()
      endif()
    endwhile()
    set_tests_properties("${torvane_test}" PROPERTIES COST ${torvane_cost})
    if(torvane_test MATCHES "^NetRace\\.")
      set_tests_properties("${torvane_test}" PROPERTIES PROCESSORS 2)
    endif()
  endforeach()
endforeach()

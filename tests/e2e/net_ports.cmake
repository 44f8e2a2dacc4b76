# Run by CTest after the network races are discovered: each gets a port range
# of its own, above those of tests/hal and tests/net, the races between
# machines of the game and those against a hostile peer one after the other.
set(torvane_net_port 26000)
foreach(torvane_net_test IN LISTS tests_e2e_net_TESTS tests_e2e_net_peer_TESTS)
  set_tests_properties("${torvane_net_test}" PROPERTIES ENVIRONMENT "TORVANE_NET_PORT=${torvane_net_port}")
  math(EXPR torvane_net_port "${torvane_net_port} + 8")
endforeach()

# Sources one tcltest file and exits non-zero when a test failed, when the file
# could not be sourced, or when it ran no test at all.
package require tcltest 2
rename ::tcltest::cleanupTests ::tcltest::finalCleanup
proc ::tcltest::cleanupTests {args} {}
namespace import ::tcltest::*
::tcltest::configure -verbose {body error skip} -singleproc 1

set testFile [file normalize [lindex $argv 0]]
set ::tcltest::testSupport [file dirname [info script]]
source [file join $::tcltest::testSupport testutil.tcl]
if {[catch {uplevel #0 [list source $testFile]} msg opts]} {
    puts stderr "error sourcing $testFile: [dict get $opts -errorinfo]"
    exit 1
}
set failed $::tcltest::numTests(Failed)
set total $::tcltest::numTests(Total)
set skipped $::tcltest::numTests(Skipped)
# tcltest's cleanup ends a program that has Tk with "exit 0" unless it runs
# interactively; the status must be the one below.
::tcltest::testConstraint interactive 1
::tcltest::finalCleanup
if {$failed > 0 || $total - $skipped == 0} { exit 1 }
exit 0

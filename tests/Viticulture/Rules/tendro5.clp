; The tests' pest rules: each conclusion follows from a fact the run asserts, so that every summary,
; colour and explanation the program draws from the conclusions can be seen.
(defrule black-spot-need
   (qbs T)
   =>
   (assert (bssprayneed low)))
(defrule botrytis-on-late-wine
   (qbt T)
   (use late_wine)
   =>
   (assert (btaction p-c))
   (assert (btexp1 bt_wet_bunches)))
(defrule downy-mildew-before-infection
   (qdm T)
   =>
   (assert (dmaction apply_pre))
   (assert (dmexp1 dm_no_row)))
(defrule powdery-mildew-need
   (qpm T)
   =>
   (assert (pmsprayneed very_high)))
(defrule mealybugs-on-leaves
   (qmbugs T)
   =>
   (assert (mbaction take_action)))
(defrule sprinkled-block
   (irrigation uvsprink)
   =>
   (assert (seen_irrigation uvsprink)))
; A rule image takes only the facts its rules know: every fact the program asserts is named here.
(defrule the-facts-the-program-asserts
   (or (bsinfpot $?) (bslast3yrs $?) (bsspraysbf $?) (bssymptoms $?) (bssus $?) (avrainso $?) (totrainso $?) (bsspraycover $?)
       (btrainyday $?) (btlastyr $?) (berrydamag $?) (btincid $?) (summwethr $?) (dicarbres $?) (benzres $?) (btspraycover $?)
       (diffvineyd $?) (minchemuse $?) (dminfpred $?) (dminfdays $?) (longrainp $?) (warmnightp $?) (oilsp50vin $?) (dmspraycover $?)
       (lbamnext $?) (qlbam $?) (pmincidlyr $?) (aspect $?) (growth $?) (pmincidtyr $?) (pminocpot $?) (pmsus $?) (pmspraycover $?)
       (mbleaves $?) (bunchdamag $?) (drysummer $?) (timeofyear $?) (stageno $?) (canopy $?) (ausstate $?))
   (test (eq 0 1))
   =>)

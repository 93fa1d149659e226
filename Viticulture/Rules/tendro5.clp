; The pest and disease summary of one block on one date. The program asserts the facts of the block, the
; observations, the models' predictions and the days of spray cover left (Viticulture/README.md names
; them) and reads back the conclusions: bssprayneed (nil, low, high), dmaction (do_nothing, apply_pre,
; apply_post, dual, monitor), pmsprayneed (nil, low, high), btaction (none), the facts the
; recommendation file prints (bsdiseaserisk, bsthisyear, bslastyear, pmdisrisk) and the scenario facts
; <target>exp<n> whose values name rows of TendroExplanations. The rules and their sources: README.md beside this
; file; what no source gives (botrytis beyond its cover, the moth, mealybugs) is not concluded.

(deffunction covered (?days) (and (numberp ?days) (> ?days 0)))

; ---- Black spot: the model's infection potential, the variety's susceptibility, the spray cover.
(defrule black-spot-covered
   (qbs T) (bsspraycover ?c&:(covered ?c))
   =>
   (assert (bssprayneed nil) (bsexp1 bs_covered)))

(defrule black-spot-no-infection
   (qbs T) (bsspraycover ?c&:(not (covered ?c))) (bsinfpot nil)
   =>
   (assert (bssprayneed nil) (bsexp1 bs_no_infection)))

(defrule black-spot-infection-high
   (qbs T) (bsspraycover ?c&:(not (covered ?c))) (bsinfpot high)
   =>
   (assert (bssprayneed high) (bsexp1 bs_infection)))

(defrule black-spot-infection-low-on-susceptible-variety
   (qbs T) (bsspraycover ?c&:(not (covered ?c))) (bsinfpot low) (bssus H|h)
   =>
   (assert (bssprayneed high) (bsexp1 bs_infection) (bsexp2 bs_susceptible_variety)))

(defrule black-spot-infection-low
   (qbs T) (bsspraycover ?c&:(not (covered ?c))) (bsinfpot low) (bssus ~H&~h)
   =>
   (assert (bssprayneed low) (bsexp1 bs_infection)))

(defrule black-spot-report
   (qbs T) (bssprayneed ?need) (bsinfpot ?potential) (bslast3yrs ?level)
   =>
   (assert (bsdiseaserisk ?need) (bsthisyear ?potential) (bslastyear ?level)))

; ---- Downy mildew: the model's primary and secondary infections, the shoots long enough (the stage of
; shoots 10 cm long or later), the forecast of rain and warm wet nights, the spray cover.
(defrule downy-mildew-covered
   (qdm T) (dmspraycover ?c&:(covered ?c))
   =>
   (assert (dmaction do_nothing) (dmexp1 dm_covered)))

(defrule downy-mildew-shoots-short
   (qdm T) (dmspraycover ?c&:(not (covered ?c))) (stageno ?s&:(and (numberp ?s) (< ?s 2)))
   =>
   (assert (dmaction do_nothing) (dmexp1 dm_shoots_short)))

; A post-infection spray works within five days of the infection (dminfdays, the whole days from the
; infection in incubation to the observation; unknown when the model names no time of it).
(deffunction past-post-infection (?days) (and (numberp ?days) (> ?days 5)))

(defrule downy-mildew-infection-and-more-to-come
   (qdm T) (dmspraycover ?c&:(not (covered ?c))) (stageno ?s&:(and (numberp ?s) (>= ?s 2)))
   (dminfpred P|S) (not (dminfdays ?d&:(past-post-infection ?d)))
   (or (longrainp T) (warmnightp T))
   =>
   (assert (dmaction dual) (dmexp1 dm_infection) (dmexp2 dm_more_to_come)))

(defrule downy-mildew-infection
   (qdm T) (dmspraycover ?c&:(not (covered ?c))) (stageno ?s&:(and (numberp ?s) (>= ?s 2)))
   (dminfpred P|S) (not (dminfdays ?d&:(past-post-infection ?d))) (longrainp F) (warmnightp F)
   =>
   (assert (dmaction apply_post) (dmexp1 dm_infection)))

; Past the five days a post-infection spray no longer works: its oil spots are to be looked for, and
; the vines protected before infection weather that is forecast.
(defrule downy-mildew-infection-past-and-more-to-come
   (qdm T) (dmspraycover ?c&:(not (covered ?c))) (stageno ?s&:(and (numberp ?s) (>= ?s 2)))
   (dminfpred P|S) (dminfdays ?d&:(past-post-infection ?d))
   (or (longrainp T) (warmnightp T))
   =>
   (assert (dmaction apply_pre) (dmexp1 dm_infection_past) (dmexp2 dm_more_to_come)))

(defrule downy-mildew-infection-past
   (qdm T) (dmspraycover ?c&:(not (covered ?c))) (stageno ?s&:(and (numberp ?s) (>= ?s 2)))
   (dminfpred P|S) (dminfdays ?d&:(past-post-infection ?d)) (longrainp F) (warmnightp F)
   =>
   (assert (dmaction monitor) (dmexp1 dm_infection_past)))

(defrule downy-mildew-infection-to-come
   (qdm T) (dmspraycover ?c&:(not (covered ?c))) (stageno ?s&:(and (numberp ?s) (>= ?s 2)))
   (dminfpred N)
   (or (longrainp T) (warmnightp T))
   =>
   (assert (dmaction apply_pre) (dmexp1 dm_more_to_come)))

(defrule downy-mildew-no-infection
   (qdm T) (dmspraycover ?c&:(not (covered ?c))) (stageno ?s&:(and (numberp ?s) (>= ?s 2)))
   (dminfpred N) (longrainp F) (warmnightp F)
   =>
   (assert (dmaction do_nothing) (dmexp1 dm_no_infection)))

(defrule downy-mildew-oil-spots-seen
   (qdm T) (oilsp50vin ?n&:(and (numberp ?n) (> ?n 0)))
   =>
   (assert (dmexp3 dm_oil_spots)))

; ---- Powdery mildew: this season's and last season's incidence, the variety, the spray cover.
(defrule powdery-mildew-covered
   (qpm T) (pmspraycover ?c&:(covered ?c))
   =>
   (assert (pmsprayneed nil) (pmexp1 pm_covered)))

(defrule powdery-mildew-high
   (qpm T) (pmspraycover ?c&:(not (covered ?c))) (pmincidtyr high)
   =>
   (assert (pmsprayneed high) (pmexp1 pm_seen)))

(defrule powdery-mildew-low-on-susceptible-variety
   (qpm T) (pmspraycover ?c&:(not (covered ?c))) (pmincidtyr low) (pmsus H|h)
   =>
   (assert (pmsprayneed high) (pmexp1 pm_seen) (pmexp2 pm_susceptible_variety)))

(defrule powdery-mildew-low
   (qpm T) (pmspraycover ?c&:(not (covered ?c))) (pmincidtyr low) (pmsus ~H&~h)
   =>
   (assert (pmsprayneed low) (pmexp1 pm_seen)))

(defrule powdery-mildew-carried-over
   (qpm T) (pmspraycover ?c&:(not (covered ?c))) (pmincidtyr nil) (pmincidlyr high)
   =>
   (assert (pmsprayneed low) (pmexp1 pm_carried_over)))

(defrule powdery-mildew-not-seen
   (qpm T) (pmspraycover ?c&:(not (covered ?c))) (pmincidtyr nil) (pmincidlyr ~high)
   =>
   (assert (pmsprayneed nil) (pmexp1 pm_not_seen)))

(defrule powdery-mildew-report
   (qpm T) (pmsprayneed ?need)
   =>
   (assert (pmdisrisk ?need)))

; ---- Botrytis: only the spray cover is concluded.
(defrule botrytis-covered
   (qbt T) (btspraycover ?c&:(covered ?c))
   =>
   (assert (btaction none) (btexp1 bt_covered)))

; A rule image takes only the facts its rules name: every fact the program asserts is named here.
(defrule the-facts-the-program-asserts
   (or (bsinfpot $?) (bslast3yrs $?) (bsspraysbf $?) (bssymptoms $?) (bssus $?) (avrainso $?) (totrainso $?) (bsspraycover $?) (qbs $?)
       (btrainyday $?) (btlastyr $?) (berrydamag $?) (btincid $?) (summwethr $?) (dicarbres $?) (benzres $?) (btspraycover $?) (qbt $?)
       (diffvineyd $?) (minchemuse $?) (dminfpred $?) (dminfdays $?) (longrainp $?) (warmnightp $?) (oilsp50vin $?) (dmspraycover $?) (qdm $?)
       (lbamnext $?) (qlbam $?) (pmincidlyr $?) (aspect $?) (growth $?) (pmincidtyr $?) (pminocpot $?) (pmsus $?) (pmspraycover $?) (qpm $?)
       (mbleaves $?) (bunchdamag $?) (drysummer $?) (timeofyear $?) (qmbugs $?) (stageno $?) (canopy $?) (use $?) (irrigation $?)
       (ausstate $?))
   (test (eq 0 1))
   =>)

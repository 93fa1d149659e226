; The tests' days of spray cover: as many days as the spray's stage number, whatever the target,
; growth and action; nothing for a stage of 0 or less.
(defrule cover-by-stage
   (stageno ?stage&:(> ?stage 0))
   (target ?target)
   (growth ?growth)
   (action ?action)
   =>
   (assert (cover ?stage)))

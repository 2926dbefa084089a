<?xml version="1.0" encoding="utf-8"?>
<!--
  Question bodies: the author's HTML as it stands, the answer inputs of a run (one per answ-input, named
  as the server reads them back) and the given and right values of a report (one per answ-output).
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <!-- Fixed layout: the question text before or after the box of answers, as the page orders them. -->
  <xsl:template match="custom-out">
    <xsl:apply-templates select="q-text | answ-box"/>
  </xsl:template>

  <xsl:template match="q-text">
    <div class="content q-text"><xsl:copy-of select="node()"/></div>
  </xsl:template>

  <xsl:template match="answ-text">
    <div class="content answ-text"><xsl:copy-of select="node()"/></div>
  </xsl:template>

  <xsl:template match="answ-box[item/answ-input]">
    <fieldset class="answers {@layout}">
      <legend class="visually-hidden">
        <xsl:value-of select="concat('Ответы на вопрос ', ancestor::question-out/@number)"/>
      </legend>
      <xsl:apply-templates select="item"/>
    </fieldset>
  </xsl:template>

  <!-- A matching answer: its word first, as the label of its own list, so that on a narrow screen the
       word stands above the list it belongs to and never reads as the caption of the next one. -->
  <xsl:template match="item[answ-input/@type = 'box']" priority="1">
    <div class="answer entry answer-box">
      <xsl:if test="answ-text">
        <label class="answer-label">
          <xsl:attribute name="for"><xsl:apply-templates select="answ-input" mode="id"/></xsl:attribute>
          <xsl:apply-templates select="answ-text"/>
        </label>
      </xsl:if>
      <xsl:apply-templates select="answ-input"/>
    </div>
  </xsl:template>

  <!-- The whole answer is one label, so a tap on its text chooses it or focuses its box. -->
  <xsl:template match="item[answ-input]">
    <label class="answer entry answer-{answ-input/@type}">
      <xsl:if test="answ-input/@type = 'single' or answ-input/@type = 'check'">
        <xsl:attribute name="class">answer choice</xsl:attribute>
      </xsl:if>
      <xsl:apply-templates select="answ-input | answ-text"/>
    </label>
  </xsl:template>

  <!-- Free layout: the author's HTML with each answer standing at its place. -->
  <xsl:template match="free-out">
    <div class="content free-layout"><xsl:apply-templates mode="free"/></div>
  </xsl:template>

  <xsl:template match="*" mode="free">
    <xsl:copy>
      <xsl:copy-of select="@*"/>
      <xsl:apply-templates mode="free"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="answ-input" mode="free">
    <xsl:apply-templates select="."/>
  </xsl:template>

  <xsl:template match="answ-output" mode="free">
    <xsl:apply-templates select="." mode="inline"/>
  </xsl:template>

  <!-- Inputs. The server reads ANSW/<code>/<question> as the chosen answer of a single choice, and
       ANSW/<code>/<question>/<answer> as the value of one answer of the other kinds. -->
  <xsl:template match="answ-input">
    <xsl:variable name="question" select="concat('ANSW/', @se-id, '/', @owner-id)"/>
    <xsl:variable name="answer" select="concat($question, '/', @id)"/>
    <!-- A string, not a tree fragment: every input of a page needs one. -->
    <xsl:variable name="id" select="concat('answer-', @owner-id, '-', @id)"/>
    <xsl:choose>
      <xsl:when test="@type = 'single'">
        <input class="choice-input" type="radio" id="{$id}" name="{$question}" value="{@id}">
          <xsl:call-template name="input-name"/>
        </input>
      </xsl:when>
      <xsl:when test="@type = 'check'">
        <input class="choice-input" type="checkbox" id="{$id}" name="{$answer}" value="1">
          <xsl:call-template name="input-name"/>
        </input>
      </xsl:when>
      <xsl:when test="@type = 'box'">
        <select class="entry-input" id="{$id}" name="{$answer}">
          <xsl:call-template name="input-name"/>
          <option value="">Не выбрано</option>
          <xsl:for-each select="value">
            <xsl:variable name="value">
              <xsl:call-template name="trim"><xsl:with-param name="text" select="."/></xsl:call-template>
            </xsl:variable>
            <option value="{$value}"><xsl:value-of select="$value"/></option>
          </xsl:for-each>
        </select>
      </xsl:when>
      <xsl:when test="@type = 'number'">
        <!-- A plain text box: the server takes both "," and "." as the decimal separator. -->
        <input class="entry-input number" type="text" inputmode="decimal" id="{$id}" name="{$answer}"
               autocomplete="off">
          <xsl:call-template name="input-name"/>
        </input>
      </xsl:when>
      <xsl:otherwise>
        <input class="entry-input" type="text" id="{$id}" name="{$answer}" autocomplete="off" spellcheck="false">
          <xsl:call-template name="input-name"/>
        </input>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="answ-input" mode="id">
    <xsl:value-of select="concat('answer-', @owner-id, '-', @id)"/>
  </xsl:template>

  <!-- An input without answer text beside it gets a name for screen readers. -->
  <xsl:template name="input-name">
    <xsl:if test="not(parent::item/answ-text)">
      <xsl:attribute name="aria-label">
        <xsl:choose>
          <xsl:when test="@type = 'single' or @type = 'check'">
            <xsl:value-of select="concat('Вариант ', @number)"/>
          </xsl:when>
          <xsl:otherwise><xsl:value-of select="concat('Ответ ', @number)"/></xsl:otherwise>
        </xsl:choose>
      </xsl:attribute>
    </xsl:if>
  </xsl:template>

  <!-- Report: what was given and what was right, each shown only when the profile asks for it. -->
  <xsl:template match="answ-box">
    <ul class="answers report-answers {@layout}">
      <xsl:apply-templates select="item"/>
    </ul>
  </xsl:template>

  <xsl:template match="item">
    <xsl:variable name="out" select="answ-output"/>
    <xsl:choose>
      <xsl:when test="$out/@type = 'single' or $out/@type = 'check'">
        <xsl:variable name="chosen" select="$rep-user-answer = '1' and normalize-space($out) = '1'"/>
        <xsl:variable name="right" select="$rep-right-answer = '1' and $out/@right = '1'"/>
        <li>
          <xsl:attribute name="class">
            <xsl:text>report-answer choice</xsl:text>
            <xsl:if test="$chosen"> chosen</xsl:if>
            <xsl:if test="$right"> right</xsl:if>
            <xsl:if test="$chosen and $rep-right-answer = '1' and not($right)"> wrong</xsl:if>
          </xsl:attribute>
          <span class="choice-mark {$out/@type}" aria-hidden="true"></span>
          <div class="choice-body">
            <xsl:apply-templates select="answ-text"/>
            <xsl:if test="not(answ-text)">
              <div class="content answ-text"><xsl:value-of select="concat('Вариант ', $out/@number)"/></div>
            </xsl:if>
            <xsl:if test="$chosen or $right">
              <span class="tags">
                <xsl:if test="$chosen"><span class="tag given-tag">ваш ответ</span></xsl:if>
                <xsl:if test="$right"><span class="tag right-tag">верный ответ</span></xsl:if>
              </span>
            </xsl:if>
          </div>
        </li>
      </xsl:when>
      <xsl:otherwise>
        <li class="report-answer entry">
          <xsl:apply-templates select="answ-text"/>
          <xsl:apply-templates select="$out" mode="values"/>
        </li>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="answ-output" mode="values">
    <dl class="answer-values">
      <xsl:if test="$rep-user-answer = '1'">
        <div class="given">
          <dt>Ваш ответ</dt>
          <dd><xsl:call-template name="given-text"/></dd>
        </div>
      </xsl:if>
      <xsl:if test="$rep-right-answer = '1' and @right">
        <div class="right">
          <dt>Верный ответ</dt>
          <dd><xsl:call-template name="right-text"/></dd>
        </div>
      </xsl:if>
    </dl>
  </xsl:template>

  <!-- An answer given inside the question's own text (free layout). -->
  <xsl:template match="answ-output" mode="inline">
    <span class="inline-answer">
      <xsl:choose>
        <xsl:when test="@type = 'single' or @type = 'check'">
          <xsl:if test="$rep-user-answer = '1'">
            <span class="given">
              <xsl:choose>
                <xsl:when test="normalize-space(.) = '1'">выбран</xsl:when>
                <xsl:otherwise>не выбран</xsl:otherwise>
              </xsl:choose>
            </span>
          </xsl:if>
          <xsl:if test="$rep-right-answer = '1' and @right = '1'">
            <span class="right">верный</span>
          </xsl:if>
        </xsl:when>
        <xsl:otherwise>
          <xsl:if test="$rep-user-answer = '1'">
            <span class="given"><xsl:call-template name="given-text"/></span>
          </xsl:if>
          <xsl:if test="$rep-right-answer = '1' and @right">
            <span class="right">
              <xsl:text>верный ответ: </xsl:text>
              <xsl:call-template name="right-text"/>
            </span>
          </xsl:if>
        </xsl:otherwise>
      </xsl:choose>
    </span>
  </xsl:template>

  <xsl:template name="given-text">
    <xsl:choose>
      <xsl:when test="normalize-space(.)"><bdi><xsl:value-of select="."/></bdi></xsl:when>
      <xsl:otherwise><span class="muted">нет ответа</span></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Right values as people read them: a number range "от 1 до 2", a text mask with "…" for any run
       of characters and "?" for any one character. -->
  <xsl:template name="right-text">
    <xsl:choose>
      <xsl:when test="@type = 'number' and contains(@right, '..')">
        <xsl:value-of select="concat('от ', substring-before(@right, '..'), ' до ', substring-after(@right, '..'))"/>
      </xsl:when>
      <xsl:when test="@type = 'text'">
        <xsl:call-template name="mask-text"><xsl:with-param name="mask" select="string(@right)"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="@right"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="mask-text">
    <xsl:param name="mask"/>
    <xsl:choose>
      <xsl:when test="contains($mask, '\')">
        <xsl:variable name="next" select="substring(substring-after($mask, '\'), 1, 1)"/>
        <xsl:value-of select="substring-before($mask, '\')"/>
        <xsl:choose>
          <xsl:when test="$next = '*'">…</xsl:when>
          <xsl:otherwise><xsl:value-of select="$next"/></xsl:otherwise>
        </xsl:choose>
        <xsl:call-template name="mask-text">
          <xsl:with-param name="mask" select="substring(substring-after($mask, '\'), 2)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$mask"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
